#pragma once
// The state of the overview's "Send to iPhone" button: the estimates of the
// choice dialog, the packing progress and the outcome.
//
// `prepare` scans, on a worker, which photos can travel in full size and how
// big the stored previews are; `ready` turns true when the dialog can open.
// `makePack` copies the archive and the photos (the job owns its copies,
// never the model) and packs them on a worker; progress and the outcome come
// back by queued calls guarded by a QPointer, so a button that has gone
// receives nothing, while the made file is still revealed in the file
// manager.
//
// Main thread only; the work itself runs on the global thread pool.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "conversation/ConversationModel.hpp"
#include "conversation/send/PhonePack.hpp"

namespace saylark::app {


class SendToiPhone : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY
                   conversationChanged)
    Q_PROPERTY(QString working READ working NOTIFY stateChanged)
    Q_PROPERTY(QString note READ note NOTIFY stateChanged)
    Q_PROPERTY(QString label READ label NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // The widest progress text ("… 100%"): the button keeps this room while packing.
    Q_PROPERTY(QString widestWorking READ widestWorking CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY estimatesChanged)
    Q_PROPERTY(bool hasFullSize READ hasFullSize NOTIFY estimatesChanged)
    Q_PROPERTY(QString fullSizeText READ fullSizeText NOTIFY estimatesChanged)
    Q_PROPERTY(QString previewsText READ previewsText NOTIFY estimatesChanged)

public:
    static constexpr std::int64_t previewsAllowance = 400000;

    explicit SendToiPhone(QObject* parent = nullptr);

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);

    QString working() const { return working_; }
    // "Packing photos… <percent>%".
    static QString progressText(int percent);
    static QString widestWorking() { return progressText(100); }
    QString note() const { return note_; }
    // What the button reads: the progress, else the outcome, else its name.
    QString label() const;
    bool busy() const { return !working_.isEmpty(); }
    bool ready() const { return ready_; }
    bool hasFullSize() const { return !candidates_.empty(); }
    QString fullSizeText() const;
    QString previewsText() const;

    // Starts the scan for the dialog's estimates.
    Q_INVOKABLE void prepare();
    // Packs, with the full-size photos or with the previews only.
    Q_INVOKABLE void makePack(bool fullSize);

    // Tests: the writer and the folder used instead of the real ones.
    void setWriter(PhonePack::Writer writer) { writer_ = std::move(writer); }
    void setFolder(std::function<std::filesystem::path()> folder) { folder_ = std::move(folder); }

signals:
    void conversationChanged();
    void stateChanged();
    void estimatesChanged();
    // A pack ended; `path` is empty after a failure.
    void finished(const QString& path);

private:
    void showProgress(double fraction);
    void packed(const QString& path, bool revealed);
    void packFailed();

    QPointer<ConversationModel> conversation_;
    QString working_, note_;
    bool ready_ = false;
    int scan_ = 0;  // which scan a result belongs to
    std::vector<PhonePack::Candidate> candidates_;
    std::int64_t previewsBytes_ = 0;
    PhonePack::Writer writer_ = PhonePack::writeArchive;
    std::function<std::filesystem::path()> folder_ = PhonePack::sendFolder;
};

}  // namespace saylark::app
