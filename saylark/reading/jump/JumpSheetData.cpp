/*
 * Turns a conversation's days and month counts into values QML can bind to, and turns picks back
 * into day indexes. setConversation fills the range and the month sections once, through
 * JumpSheetFacts; later picks move only the field's date inside that range. goIndex and monthIndex
 * then ask the conversation itself for the day to show, so they need it still set.
 */
#include "reading/jump/JumpSheetData.hpp"

#include <algorithm>

#include "conversation/ConversationModel.hpp"
#include "design/DateFormats.hpp"
#include "reading/jump/JumpSheetFacts.hpp"

namespace saylark::app {
namespace {

QString inkName(JumpSheetFacts::Ink ink) {
    switch (ink) {
    case JumpSheetFacts::Ink::white: return QStringLiteral("white");
    case JumpSheetFacts::Ink::ink: return QStringLiteral("ink");
    case JumpSheetFacts::Ink::inkMuted: return QStringLiteral("inkMuted");
    }
    return {};
}

// The key names are what QML reads. "seconds" carries the month's first instant, which monthIndex
// turns back into a Date.
QVariantMap cellMap(const JumpSheetFacts::MonthCell& cell) {
    return {{QStringLiteral("name"), cell.name},
            {QStringLiteral("countText"), cell.countText},
            {QStringLiteral("count"), QVariant::fromValue<qint64>(cell.count)},
            {QStringLiteral("ink"), inkName(cell.ink)},
            {QStringLiteral("filled"), cell.filled},
            {QStringLiteral("opacity"), cell.opacity},
            {QStringLiteral("seconds"), cell.date.secondsSinceReferenceDate},
            {QStringLiteral("accessibleName"), cell.accessibleName}};
}

}  // namespace

void JumpSheetData::setConversation(ConversationModel* conversation) {
    // Setting the same model again returns here, so the range and sections stay as they were first
    // read.
    if (conversation == conversation_) return;
    conversation_ = conversation;
    sections_.clear();
    first_ = last_ = QDate::currentDate();
    if (conversation_ && !conversation_->days().empty()) {
        first_ = JumpSheetFacts::dayOf(conversation_->days().front().date);
        last_ = JumpSheetFacts::dayOf(conversation_->days().back().date);
    }
    if (conversation_)
        for (const auto& section : JumpSheetFacts::yearSections(conversation_->monthCounts())) {
            QVariantList cells;
            for (const auto& cell : section.cells) cells << cellMap(cell);
            sections_ << QVariantMap{{QStringLiteral("year"), section.year}, {QStringLiteral("cells"), cells}};
        }
    emit conversationChanged();
    // Runs last because it copies last_ into exact_, which must already belong to the new
    // conversation.
    reset();
}

QString JumpSheetData::exactText() const {
    return exact_.isValid() ? DateFormats::shared().mediumDate(JumpSheetFacts::startOf(exact_)) : QString{};
}

int JumpSheetData::latestIndex() const {
    const auto days = conversation_ ? conversation_->days().size() : 0;
    // The size is unsigned, so the guard also keeps 0 - 1 from wrapping; five days give index 4.
    return days < 2 ? 0 : static_cast<int>(days - 1);
}

void JumpSheetData::reset() {
    exact_ = last_;
    emit exactChanged();
}

void JumpSheetData::setExact(int year, int month, int day) {
    QDate picked(year, month, day);
    if (!picked.isValid()) return;
    // A day past the end lands on the nearest end: with a last day of 14 March, 20 March becomes
    // 14 March. An impossible day such as 30 February has already been dropped above.
    picked = std::clamp(picked, first_, last_);
    if (picked == exact_) return;
    exact_ = picked;
    emit exactChanged();
}

bool JumpSheetData::isInRange(int year, int month, int day) const {
    const QDate date(year, month, day);
    return date.isValid() && date >= first_ && date <= last_;
}

int JumpSheetData::goIndex() const {
    if (!conversation_) return -1;
    const auto index = conversation_->dayIndex(JumpSheetFacts::startOf(exact_));
    // QML gets a plain int, so an empty optional becomes -1.
    return index ? static_cast<int>(*index) : -1;
}

int JumpSheetData::monthIndex(double monthSeconds) const {
    if (!conversation_) return -1;
    const auto index = conversation_->dayIndex(Date{monthSeconds});
    return index ? static_cast<int>(*index) : -1;
}

}  // namespace saylark::app
