#pragma once
// The overview's numbers, worked out from an open conversation when asked:
// the four statistics (messages, the share the user sent, photo messages,
// the span in months or years), the busiest day and its line. Pure
// functions, no state; main thread (they read the model).
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <cstdint>
#include <optional>

#include "conversation/ConversationModel.hpp"

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

namespace OverviewStats {

struct Statistic {
    QString value;
    QString label;
    friend bool operator==(const Statistic&, const Statistic&) = default;
};

// report.fromMe of report.messages in percent, halves away from zero; 0 without messages.
int fromYouPercent(std::int64_t messages, std::int64_t fromMe);
// The whole calendar days from the first message to the last; 0 without messages.
std::int64_t daySpan(const ThreadArchive& archive);
// Up to 730 days: days / 30 (at least 1) "Months"; from 731: days / 365 "Years".
Statistic span(std::int64_t days);
// "Messages", "From you", "Photos", then "Months" or "Years".
std::array<Statistic, 4> statistics(const ConversationModel& model);
// The day with the most messages, the earliest of equal ones; none without days.
std::optional<DaySection> busiestDay(const std::vector<DaySection>& days);
// "Busiest day: Mar 4, 2024 · 1,234 messages".
QString busiestDayLine(const DaySection& day);
// The whole conversation as text, every message (system ones too) in order,
// with day headers, time and name, attachments and reactions, no places;
// `names` gives the conversation's names. Any thread.
QString everythingAsText(const std::vector<Message>& messages, const ThreadArchive& names);

}  // namespace OverviewStats

// The same for QML, the singleton `OverviewStats`, with the overview's copy.
class OverviewStatsHelper : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OverviewStats)
    QML_SINGLETON
public:
    static OverviewStatsHelper* create(QQmlEngine*, QJSEngine*) { return new OverviewStatsHelper(); }
    // The first four topics that are not everyday ones, each with the fields of
    // its topic card (keywords shown).
    Q_INVOKABLE QVariantList topTopics(saylark::app::ConversationModel* model) const;
    // [{value, label}] × 4.
    Q_INVOKABLE QVariantList statistics(saylark::app::ConversationModel* model) const;
    // {line, first} of the busiest day, or an empty object without days.
    Q_INVOKABLE QVariantMap busiestDay(saylark::app::ConversationModel* model) const;
};

}  // namespace saylark::app
