#pragma once
// The state of one export sheet: which messages it exports and how they are
// counted, the chosen format and line style, and the two pieces of long work
// it starts: making the file (in the private export folder) and saving a copy
// where the user chose. A sheet is made fresh for each export request and
// dropped when it closes, so nothing carries over from one request to the next.
//
// Main thread only. Each sheet's jobs run on worker threads, independent of
// every other sheet's: each export writes into a new folder of its own inside
// the private export folder, so no two sheets ever write the same file. A job
// reads the archive snapshot it was given, never the model, and hands back
// only a path or a sentence, applied on the main thread when its sheet still
// exists. Closing a sheet (destroying the model) stops a running export at its
// next page; a file finished after the close is removed, never offered.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/TranscriptStyle.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/ExportRequest.hpp"

namespace saylark::app {

class ExportSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY scopeChanged)
    // The ExportRequest the sheet answers (set once, by its presenter).
    Q_PROPERTY(QVariant request READ request WRITE setRequestValue NOTIFY scopeChanged)
    Q_PROPERTY(QString scopeText READ scopeText NOTIFY scopeChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY scopeChanged)
    Q_PROPERTY(int format READ format NOTIFY formatChanged)
    Q_PROPERTY(int lines READ lines NOTIFY linesChanged)
    Q_PROPERTY(bool working READ working NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool made READ made NOTIFY stateChanged)
    Q_PROPERTY(QString madePath READ madePath NOTIFY stateChanged)
    Q_PROPERTY(QString madeName READ madeName NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString makeTitle READ makeTitle NOTIFY formatChanged)
    Q_PROPERTY(QString nameFilter READ nameFilter NOTIFY formatChanged)
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix NOTIFY formatChanged)
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)

public:
    // The format cards in order; the values are the indices QML passes.
    enum Format { Pdf = 0, Csv = 1, Text = 2 };
    Q_ENUM(Format)

    // Makes the file of the given messages (ascending) into a folder of its
    // own and gives its path; runs on a worker thread. Throws on failure, and
    // Exporter::Cancelled once `stop` is requested.
    using Exporting = std::function<std::filesystem::path(
        const std::vector<Message>& messages, const ThreadArchive& archive, ExportFormat format,
        const TranscriptStyle& style, const std::optional<std::string>& suffix, std::stop_token stop)>;
    // Shows a saved file in the file manager; main thread.
    using Revealing = std::function<void(const QString& path)>;

    explicit ExportSheetModel(QObject* parent = nullptr);
    // Tests give an exporter of their own and watch what is revealed.
    ExportSheetModel(Exporting exporting, Revealing revealing, QObject* parent = nullptr);
    // Stops a running export (a file it still finishes is removed).
    ~ExportSheetModel() override;

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);
    // The messages to export (any order; system messages included) and the
    // scope's label: none for the whole conversation.
    void setScope(std::vector<std::int64_t> ids, std::optional<QString> label);
    void setRequest(const ExportRequest& request);
    void setRequestValue(const QVariant& request);
    QVariant request() const { return QVariant::fromValue(request_); }

    QString scopeText() const;
    QString countText() const;
    int format() const { return static_cast<int>(format_); }
    int lines() const { return static_cast<int>(lines_); }
    bool working() const { return working_; }
    bool saving() const { return saving_; }
    bool made() const { return made_.has_value(); }
    QString madePath() const;
    QString madeName() const;
    QString error() const { return error_; }
    QString makeTitle() const;
    QString nameFilter() const;
    QString defaultSuffix() const;
    // The Documents folder, or home when there is none; never the export folder.
    QUrl saveFolder() const;

    // A format card chosen: refused while a file is being made or saved (so
    // the file offered is always of the format shown); otherwise the format is
    // taken and a made file is let go, even for the same card.
    Q_INVOKABLE bool chooseFormat(int format);
    // The line choice; refused while working. A different choice lets a made
    // file go (it shows the old lines), as a format card does.
    Q_INVOKABLE bool chooseLines(int lines);
    // The make button: sorts nothing and copies no message here (the scope
    // was sorted when it was set); the export thread does the rest.
    Q_INVOKABLE void startExport();
    // The save dialog's answer. A folder is refused with a sentence; the made
    // file itself (or a link to it) is only revealed; anything else gets an
    // atomic copy on the export thread, then is revealed and the sheet closes.
    Q_INVOKABLE void saveTo(const QUrl& destination);

    // The file's name: "name" of "Could not save “name”: reason."
    static QString couldNotSave(const QString& name, const QString& reason);

signals:
    void scopeChanged();
    void formatChanged();
    void linesChanged();
    void stateChanged();
    // The sheet is done (saved or shown): the presenter closes it.
    void closeRequested();

private:
    void recount();
    void setError(QString error);
    void finishExport(std::optional<std::filesystem::path> path, QString error);
    void finishSave(const QString& path, QString error);

    Exporting exporting_;
    Revealing revealing_;
    ConversationModel* conversation_ = nullptr;
    ExportRequest request_;
    ExportRequest::Ids ids_ = std::make_shared<const std::vector<std::int64_t>>();
    std::optional<QString> label_;
    qint64 exportable_ = 0;
    ExportFormat format_ = ExportFormat::pdf;
    TranscriptStyle::Lines lines_ = TranscriptStyle::Lines::timeAndName;
    bool working_ = false;
    bool saving_ = false;
    std::optional<std::filesystem::path> made_;
    QString error_;
    std::stop_source stop_;
};

}  // namespace saylark::app
