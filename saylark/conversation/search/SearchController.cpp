/*
 * Turns edits of the search key into one background scan and publishes its answer. A changed
 * query, sender, collection or conversation ends in keyChanged, which applies an empty answer at
 * once or schedules flush; flush calls start, which gives a worker copies of the key, and the
 * worker queues apply back on the main thread. The counter generation_ decides which answer
 * counts, while the shared flag cancel_ only spares a stale scan's work.
 */
#include "conversation/search/SearchController.hpp"

#include <QCoreApplication>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include "conversation/ConversationModel.hpp"
#include "conversation/NavigationValues.hpp"
#include "conversation/search/SearchResultsModel.hpp"
#include "design/CountTexts.hpp"

namespace saylark::app {

SearchController::SearchController(QObject* parent) : QObject(parent), results_(new SearchResultsModel(this)) {}

SearchController::~SearchController() {
    // The worker shares ownership of the flag, so it can still read it after the controller is
    // gone.
    if (cancel_) cancel_->store(true);
}

void SearchController::setConversation(ConversationModel* model) {
    if (conversation_ == model) return;
    if (conversation_) disconnect(conversation_, nullptr, this, nullptr);
    conversation_ = model;
    results_->setConversation(model);
    // meLabel notifies through conversationChanged, so a new name for the user is passed on as
    // that signal, without a new search.
    if (model) connect(model, &ConversationModel::meNameChanged, this, &SearchController::conversationChanged);
    emit conversationChanged();
    keyChanged();
}

void SearchController::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    keyChanged();
}

void SearchController::setWho(int who) {
    // start casts this number to SearchCorpus::Who, so values outside 0 to 2 are ignored. The
    // sender alone makes no key: without a query or collection, a change here still ends in the
    // empty answer.
    if (who == who_ || who < 0 || who > 2) return;
    who_ = who;
    emit whoChanged();
    keyChanged();
}

void SearchController::setCollection(const QString& name) {
    // An unknown name counts as none and so clears the filter in force.
    const QString chosen = collectionNamed(name) ? name : QString();
    if (chosen == collection_) return;
    collection_ = chosen;
    emit collectionChanged();
    keyChanged();
}

void SearchController::toggleCollection(const QString& name) { setCollection(name == collection_ ? QString() : name); }

void SearchController::keyChanged() {
    // A newer key makes every running scan stale.
    ++generation_;
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    if (keyIsEmpty()) {
        // Nothing to wait for: the start shows at once, with no old hits under it.
        pausing_ = 0;
        apply(generation_, {});
        return;
    }
    // Each key restarts the pause: only the step of the latest key starts a scan.
    const quint64 key = pausing_ = generation_;
    // Steps of earlier keys are not cancelled here; they find another number in pausing_ and do
    // nothing. With key 5 at 0 ms and key 6 at 50 ms, the step at 140 ms sees 6 and returns, and
    // the one at 190 ms flushes.
    scheduler_->after(pauseMs / 1000.0, this, [this, key] {
        if (pausing_ == key) flush();
    });
    setWaiting(true);
}

void SearchController::setWaiting(bool waiting) {
    if (waiting == waiting_) return;
    waiting_ = waiting;
    emit searchingChanged();
}

// Clearing pausing_ before the start uses up the pending key, so after an early flush the timer's
// step, or a second call, starts no second scan.
void SearchController::flush() {
    if (pausing_ == 0) return;
    pausing_ = 0;
    start();
}

void SearchController::start() {
    const quint64 generation = ++generation_;
    if (!conversation_ || keyIsEmpty()) {
        apply(generation, {});
        return;
    }
    // Each scan has its own flag: stopping an old one must not stop its successor.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    cancel_ = cancel;
    QPointer<SearchController> self(this);
    const auto collection = collectionNamed(collection_);
    // A search typed while the texts are still being folded waits for them
    // here, on its worker.
    (void)QtConcurrent::run([self, generation, cancel, corpus = conversation_->searchCorpusWhenFolded(),
                             words = SearchCorpus::words(query_), who = static_cast<SearchCorpus::Who>(who_),
                             collection] {
        SearchCorpus::Answer answer = corpus.get()->search(words, who, collection, limit, cancel.get());
        if (cancel->load()) return;
        // Posted to the application object, which does not go away with the controller. The worker
        // only carries self; it is tested and used on the main thread, where the controller lives,
        // so it cannot vanish between the two.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, answer = std::move(answer)]() mutable {
                if (self) self->apply(generation, std::move(answer));
            },
            Qt::QueuedConnection);
    });
}

// Total and rows are in place before answered, because header reads both, and the phase is worked
// out after setRows, because it depends on the new row count.
void SearchController::apply(quint64 generation, SearchCorpus::Answer answer) {
    if (generation != generation_) return;  // a newer key came meanwhile
    cancel_.reset();
    total_ = answer.total;
    results_->setRows(std::move(answer.ids), query_);
    const QString phase = keyIsEmpty()            ? QStringLiteral("start")
                          : results_->count() > 0 ? QStringLiteral("results")
                                                  : QStringLiteral("none");
    emit answered();
    setWaiting(false);
    if (phase != phase_) {
        phase_ = phase;
        emit phaseChanged();
    }
}

QString SearchController::header() const {
    const auto shown = static_cast<qint64>(results_->count());
    if (shown < total_)
        return tr("Showing the newest %1 of %2").arg(QLocale().toString(shown), QLocale().toString(total_));
    return messageCountText(total_);
}

QString SearchController::meLabel() const {
    if (!conversation_) return tr("You");
    const QString me = conversation_->meName();
    return me == QLatin1String("Me") ? tr("You") : me;
}

QString SearchController::themLabel() const {
    if (!conversation_) return tr("Them");
    if (conversation_->isGroup()) return tr("Others");
    const auto& people = conversation_->archive().participants;
    if (people.empty()) return tr("Them");
    // Only the first word of the first participant's name is shown: "Mary Ann" gives "Mary". A
    // name of nothing but spaces leaves no words and falls back to "Them".
    const QStringList words = QString::fromStdString(people.front().name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? tr("Them") : words.front();
}

}  // namespace saylark::app
