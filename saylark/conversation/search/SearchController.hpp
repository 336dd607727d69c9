#pragma once
// The state of one search view: the query as typed, the sender filter, the
// chosen collection, and the hits. Each change of the three restarts a
// 140 ms pause; after it the scan runs on a worker over the conversation's
// immutable search corpus, while the window goes on (the worker first waits
// for the corpus when the conversation is still folding its texts). Each scan carries a
// generation: an answer of an older one, or one that arrives after the
// controller is gone, is dropped; a newer key also tells the older scan to
// stop. The pause runs on a Scheduler (the event loop's timers unless a
// test gives its manual clock). Lives on the main thread and is used only
// there.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

#include "conversation/SearchCorpus.hpp"
#include "services/Scheduler.hpp"

namespace saylark::app {

class ConversationModel;
class SearchResultsModel;

class SearchController : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("conversation/ConversationModel.hpp")
    Q_MOC_INCLUDE("conversation/search/SearchResultsModel.hpp")
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY
                   conversationChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // 0 everyone, 1 the user, 2 the others.
    Q_PROPERTY(int who READ who WRITE setWho NOTIFY whoChanged)
    // A collection's raw value ("photos", ...), or the empty text for none.
    Q_PROPERTY(QString collection READ collection WRITE setCollection NOTIFY collectionChanged)
    Q_PROPERTY(saylark::app::SearchResultsModel* results READ results CONSTANT)
    Q_PROPERTY(qint64 total READ total NOTIFY answered)
    // "Showing the newest 3,000 of 3,512", "1 message", "12 messages".
    Q_PROPERTY(QString header READ header NOTIFY answered)
    // What is shown: "start" (nothing typed, no chip), "results" or "none"
    // (the last answer is empty). A new key keeps the last answer shown,
    // header and rows, until its own answer replaces it; an empty key shows
    // the start at once.
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    // A pause or a scan is running for a key whose answer is not shown yet.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    // The labels of the "From" segments.
    Q_PROPERTY(QString meLabel READ meLabel NOTIFY conversationChanged)
    Q_PROPERTY(QString themLabel READ themLabel NOTIFY conversationChanged)

public:
    static constexpr int pauseMs = 140;
    static constexpr std::size_t limit = 3000;

    explicit SearchController(QObject* parent = nullptr);
    ~SearchController() override;

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* model);
    QString query() const { return query_; }
    void setQuery(const QString& query);
    int who() const { return who_; }
    void setWho(int who);
    QString collection() const { return collection_; }
    void setCollection(const QString& name);
    // Choosing the chosen chip again clears it.
    Q_INVOKABLE void toggleCollection(const QString& name);
    SearchResultsModel* results() const { return results_; }
    qint64 total() const { return total_; }
    QString header() const;
    QString phase() const { return phase_; }
    bool searching() const { return waiting_; }
    QString meLabel() const;
    QString themLabel() const;

    // Where the pause is timed; none gives back the event loop's timers.
    void setScheduler(Scheduler* scheduler) { scheduler_ = scheduler ? scheduler : &loop_; }
    // Runs the pending search now instead of after the pause (tests, benchmarks).
    void flush();
    // The scan's generation; an answer is stored only for the latest.
    quint64 generation() const { return generation_; }

signals:
    void conversationChanged();
    void queryChanged();
    void whoChanged();
    void collectionChanged();
    void answered();
    void phaseChanged();
    void searchingChanged();

private:
    void keyChanged();
    bool keyIsEmpty() const { return query_.isEmpty() && collection_.isEmpty(); }
    void setWaiting(bool waiting);
    void start();
    void apply(quint64 generation, SearchCorpus::Answer answer);

    QPointer<ConversationModel> conversation_;
    QString query_;
    int who_ = 0;
    QString collection_;
    SearchResultsModel* results_;
    qint64 total_ = 0;
    bool waiting_ = false;
    QString phase_ = QStringLiteral("start");
    EventLoopScheduler loop_;
    Scheduler* scheduler_ = &loop_;
    // The generation of the key change whose pause is running; 0 for none.
    quint64 pausing_ = 0;
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic_bool> cancel_;
};

}  // namespace saylark::app
