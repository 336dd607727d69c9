/*
 * Decides which row the timeline should show and where, and keeps the reading position while rows
 * are rebuilt. Requests from the view set the anchor, a message index, and end in requestScroll,
 * at once or through the scheduler. A style change takes a longer path: it is written to the
 * conversation, whose styleChanged signal leads back to styleWasChanged, which rebuilds the rows
 * and then scrolls to the anchor. The anchor must therefore be set before the style is written.
 * Selection, copy notes and export requests are separate state, announced by their own signals.
 */
#include "reading/timeline/TimelineController.hpp"

#include <QQmlEngine>
#include <algorithm>

#include "conversation/ConversationModel.hpp"
#include "reading/timeline/MessageMenuItems.hpp"
#include "reading/timeline/TimelineCopy.hpp"
#include "library/LibraryStore.hpp"
#include "services/Pasteboard.hpp"

namespace saylark::app {

TimelineController* TimelineController::of(ConversationModel* conversation, LibraryStore* library) {
    if (!conversation) return nullptr;
    // Only direct children are searched, so the controller found is the one parented to this
    // conversation, and it is destroyed along with it.
    auto* controller = conversation->findChild<TimelineController*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller) {
        controller = new TimelineController(conversation);
        controller->setConversation(conversation);
    }
    // The library is set on every call, also for a controller that already exists.
    controller->setLibrary(library);
    // Keeps the QML engine from collecting an object that the conversation owns.
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    return controller;
}

TimelineController::TimelineController(QObject* parent) : QObject(parent), rows_(new TimelineRowsModel(this)) {}

TimelineController::~TimelineController() = default;

void TimelineController::setConversation(ConversationModel* conversation) {
    // Setting the same conversation again must not lose the anchor or the selection.
    if (conversation == conversation_) return;
    // Without this, a style change in the old conversation would still reach this controller.
    if (conversation_) disconnect(conversation_, nullptr, this, nullptr);
    conversation_ = conversation;
    // A style change made anywhere restores the reading position.
    if (conversation_)
        connect(conversation_, &ConversationModel::styleChanged, this, &TimelineController::styleWasChanged);
    // The anchor and the last toggled message are indices into the old conversation and mean
    // nothing in the new one.
    anchor_.reset();
    lastToggled_.reset();
    selecting_ = false;
    rows_->setConversation(conversation);
    rows_->setStyle(effectiveStyle());
    emit conversationChanged();
    emit styleChanged();
    emit selectionChanged();
    emit highlightedChanged();
}

PresentationStyle TimelineController::effectiveStyle() const {
    if (!conversation_) return PresentationStyle::Bubbles;
    return conversation_->item().style.value_or(PresentationStyle::Bubbles);
}

std::int64_t TimelineController::messageCount() const {
    return conversation_ ? static_cast<std::int64_t>(conversation_->archive().messages.size()) : 0;
}

void TimelineController::setStyle(PresentationStyle style) {
    // The enum value comes from QML and may be none of the known styles, so it is checked against
    // the list before it is saved.
    if (!conversation_ ||
        std::find(allPresentationStyles.begin(), allPresentationStyles.end(), style) == allPresentationStyles.end())
        return;
    writeStyle(style);
}

// Callers have already made sure there is a conversation. An unchanged style is not written, and
// without a library nothing is. The rows are not touched here: they follow once the conversation
// signals the change.
void TimelineController::writeStyle(PresentationStyle style) {
    if (library_ && style != effectiveStyle()) conversation_->setStyle(style, *library_);
}

void TimelineController::styleWasChanged() {
    // The rows hold the style last applied, so a signal that changes nothing visible does not
    // disturb the reading position.
    if (rows_->style() == effectiveStyle()) return;
    // Row numbers depend on the style, so the rows change before anyone is told and before the
    // anchor is turned into a row.
    rows_->setStyle(effectiveStyle());
    emit styleChanged();
    restoreAnchor();
}

void TimelineController::open(qint64 focus) {
    if (!conversation_) return;
    if (focus < 0) {
        // A view shown again returns to its anchor at the top edge; a first showing starts at the
        // last message, at the bottom edge. An empty conversation asks for no scroll.
        if (anchor_) {
            const int row = rows_->rowOf(*anchor_);
            if (row >= 0) requestScroll(row, Beginning, false);
        } else if (messageCount() > 0) {
            requestScroll(rows_->rowOf(messageCount() - 1), End, false);
        }
        return;
    }
    // The focus waits for the scheduler's next turn, so the call that shows the view finishes
    // first. It is reported consumed even when it names no message, so it does not stay pending.
    scheduler_->after(0, this, [this, focus] {
        goToMessage(focus);
        emit focusConsumed();
    });
}

void TimelineController::takeFocus(qint64 focus) {
    if (focus < 0) return;
    goToMessage(focus);
    emit focusConsumed();
}

void TimelineController::goToMessage(qint64 message) {
    if (message < 0 || message >= messageCount()) return;
    if (effectiveStyle() == PresentationStyle::Journal) {
        // The journal list has no message rows: the anchor takes the message
        // and the restore after the style change centres it.
        anchor_ = message;
        // This leads through styleWasChanged to restoreAnchor, which reads the anchor just set.
        writeStyle(PresentationStyle::Bubbles);
    } else {
        anchor_ = message;
        requestScroll(rows_->rowOf(message), Center, true);
    }
    setHighlighted(message);
    scheduler_->after(kHighlightSeconds, this, [this, message] {
        // Only this message's own highlight is cleared. Going to 5 and a second later to 9 leaves
        // 9 lit when the timer for 5 fires.
        if (rows_->highlighted() == message) setHighlighted(std::nullopt);
    });
}

void TimelineController::jumpToDay(qint64 day) {
    if (!conversation_ || day < 0 || day >= static_cast<qint64>(conversation_->days().size())) return;
    // The anchor moves at once, the scroll only after the delay, so a restore in between already
    // aims at the new day.
    anchor_ = conversation_->days()[static_cast<std::size_t>(day)].first;
    scheduler_->after(kDayJumpDelay, this, [this, day] {
        // The row is looked up after the delay, as the rows may have been rebuilt meanwhile.
        const int row = rows_->rowOfDay(day);
        if (row >= 0) requestScroll(row, Beginning, true);
    });
}

void TimelineController::rowCameIntoView(int row) {
    if (placing_ || !conversation_ || row < 0 || row >= rows_->rowCount()) return;
    // Message rows have their message index as id; a negative id stands for something else. In the
    // journal it encodes the day as -day - 1, so -1 is day 0 and -3 is day 2. In other styles a
    // negative id leaves the anchor alone.
    const qint64 id = rows_->rowId(row);
    if (id >= 0) {
        anchor_ = id;
    } else if (rows_->journal()) {
        anchor_ = conversation_->days()[static_cast<std::size_t>(-id - 1)].first;
    }
}

void TimelineController::openDay(qint64 day) {
    if (!conversation_ || day < 0 || day >= static_cast<qint64>(conversation_->days().size())) return;
    anchor_ = conversation_->days()[static_cast<std::size_t>(day)].first;
    writeStyle(PresentationStyle::Bubbles);
}

void TimelineController::keepAnchor(int mode) {
    if (!anchor_) return;
    const int row = rows_->rowOf(*anchor_);
    // Any mode other than End, Center included, is taken as Beginning.
    if (row >= 0) requestScroll(row, mode == End ? End : Beginning, false);
}

void TimelineController::restoreAnchor() {
    // Without an anchor the last message is used; the max turns the -1 of an empty conversation
    // into 0.
    const std::int64_t message = anchor_.value_or(std::max<std::int64_t>(messageCount() - 1, 0));
    // The message is captured now, so rows that come into view during the rebuild may move the
    // anchor without changing where this scroll goes.
    scheduler_->after(0, this, [this, message] { scrollToMessage(message); });
}

void TimelineController::scrollToMessage(std::int64_t message) {
    const int row = rows_->rowOf(message);
    if (row < 0) return;
    // A journal row is a whole day's card, so it is shown from its top; a message is centred.
    requestScroll(row, rows_->journal() ? Beginning : Center, false);
}

void TimelineController::requestScroll(int row, Position mode, bool animated) {
    // The rows the view brings in while it places this one are where it
    // passes on the way, not what the reader came to.
    placing_ = true;
    // The flag covers only what happens during this emit, so it relies on the view handling the
    // signal directly and not through a queued connection.
    emit scrollRequested(row, mode, animated);
    placing_ = false;
}

void TimelineController::setHighlighted(std::optional<std::int64_t> message) {
    if (rows_->highlighted() == message) return;
    rows_->setHighlighted(message);
    emit highlightedChanged();
}

// Both entering and leaving clear the selection and the start of a range, so a new round never
// extends from an old one.
void TimelineController::setSelecting(bool on) {
    selecting_ = on;
    lastToggled_.reset();
    rows_->clearSelection();
    emit selectionChanged();
}

void TimelineController::toggleSelecting() { setSelecting(!selecting_); }

void TimelineController::cancelSelecting() { setSelecting(false); }

void TimelineController::toggle(qint64 message) {
    if (!selecting_ || message < 0 || message >= messageCount()) return;
    rows_->setSelected(message, !rows_->isSelected(message));
    // A message just deselected also becomes the start of a range: deselecting 3 and then
    // extending to 5 selects 3, 4 and 5.
    lastToggled_ = message;
    emit selectionChanged();
}

void TimelineController::extendTo(qint64 message) {
    if (!selecting_ || message < 0 || message >= messageCount()) return;
    if (!lastToggled_) return toggle(message);
    // The range may run either way: from 8 to 5 it selects 5 through 8, and 5 becomes the next
    // start. Messages already selected stay selected.
    const std::int64_t from = std::min<std::int64_t>(*lastToggled_, message);
    const std::int64_t to = std::max<std::int64_t>(*lastToggled_, message);
    for (std::int64_t i = from; i <= to; ++i) rows_->setSelected(i, true);
    lastToggled_ = message;
    emit selectionChanged();
}

void TimelineController::selectOnly(qint64 message) {
    // This must come first: it empties the selection, and toggle does nothing outside selection
    // mode.
    setSelecting(true);
    toggle(message);
}

void TimelineController::copyAll() {
    // Message ids are positions in the archive, so the whole conversation is 0 to count - 1.
    std::vector<std::int64_t> ids(static_cast<std::size_t>(messageCount()));
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int64_t>(i);
    Pasteboard::copyText(TimelineCopy::transcript(conversation_->archive(), std::move(ids), true));
    showNote(QStringLiteral("Whole conversation copied"));
}

void TimelineController::copySelection() {
    if (!conversation_ || rows_->selected().empty()) return;
    const auto& selected = rows_->selected();
    const auto count = static_cast<std::int64_t>(selected.size());
    Pasteboard::copyText(TimelineCopy::transcript(conversation_->archive(), {selected.begin(), selected.end()}, true));
    showNote(TimelineCopy::selectionNote(count));
    // Comes last because it clears the very set that `selected` refers to.
    setSelecting(false);
}

void TimelineController::copyMessages(const QVariantList& ids, const QString& note) {
    if (!conversation_) return;
    std::vector<std::int64_t> list;
    for (const QVariant& id : ids) list.push_back(id.toLongLong());
    Pasteboard::copyText(TimelineCopy::transcript(conversation_->archive(), std::move(list), true));
    showNote(note);
}

void TimelineController::showNote(const QString& text) {
    note_ = text;
    emit noteChanged();
    // The clearing does not look at which note shows: a newer note goes with it.
    scheduler_->after(kNoteSeconds, this, [this] {
        note_.clear();
        emit noteChanged();
    });
}

QList<MenuEntry> TimelineController::menuItems(qint64 message) const {
    return conversation_ ? MessageMenuItems::items(*conversation_, message) : QList<MenuEntry>{};
}

void TimelineController::runMenuItem(qint64 message, const QString& action) {
    if (!conversation_ || message < 0 || message >= messageCount()) return;
    // Selecting changes this controller's state and is handled here. Other actions go to the
    // menu's copy, and a note appears only if it returns one.
    if (action == QLatin1String("select")) {
        selectOnly(message);
    } else if (const auto note = MessageMenuItems::copy(*conversation_, message, action)) {
        showNote(*note);
    }
}

void TimelineController::exportAll() { requestExport(ExportRequest::whole(messageCount())); }

void TimelineController::exportSelection() {
    const auto& selected = rows_->selected();
    if (selected.empty()) return;
    // The request gets its own copy of the ids, so later changes to the selection do not alter it.
    // Unlike copying, exporting leaves selection mode on.
    requestExport(ExportRequest::selection({selected.begin(), selected.end()}));
}

void TimelineController::requestExport(ExportRequest request) {
    export_ = std::move(request);
    emit exportChanged();
}

void TimelineController::clearExport() {
    export_ = ExportRequest{};
    emit exportChanged();
}

}  // namespace saylark::app
