/*
 * Works out the overview page's figures from an open conversation and shapes them for QML. Plain
 * functions do the arithmetic: the first and last dates become days in daySpan(), which span()
 * turns into months or years, while the counts come from the archive's report. The helper's
 * methods at the end wrap these results in variant lists and maps, and give an empty one for a
 * null model. No results are kept between calls, so each call works from the model as it is then.
 */
#include "conversation/OverviewStats.hpp"

#include <QLocale>
#include <QVariantMap>
#include <cmath>
#include <memory>
#include <unicode/calendar.h>

#include "SaylarkCore/export/Transcript.hpp"
#include "design/DateFormats.hpp"
#include "design/CountTexts.hpp"
#include "conversation/TopicCardFields.hpp"

namespace saylark::app::OverviewStats {
namespace {

// ICU counts in milliseconds since 1970.
constexpr double kReferenceToUnixMs = 978307200000.0;

}  // namespace

int fromYouPercent(std::int64_t messages, std::int64_t fromMe) {
    if (messages == 0) return 0;
    return static_cast<int>(std::round(static_cast<double>(fromMe) / static_cast<double>(messages) * 100.0));
}

std::int64_t daySpan(const ThreadArchive& archive) {
    const auto first = archive.firstDate(), last = archive.lastDate();
    if (!first || !last) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // The default calendar brings the default time zone, so a day is a local calendar day even
    // when a clock change makes it 23 or 25 hours long.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status)) return 0;
    calendar->setTime(first->secondsSinceReferenceDate * 1000.0 + kReferenceToUnixMs, status);
    // Counts completed days: from 23:00 to 01:00 the next night is 0, not 1.
    const int32_t days =
        calendar->fieldDifference(last->secondsSinceReferenceDate * 1000.0 + kReferenceToUnixMs, UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

// The divisions drop the remainder: 0 days still shows 1 month, 59 days also 1, 730 days 24
// months, and 731 days 2 years.
Statistic span(std::int64_t days) {
    if (days <= 730) return {QString::number(std::max<std::int64_t>(1, days / 30)), QObject::tr("Months")};
    return {QString::number(days / 365), QObject::tr("Years")};
}

std::array<Statistic, 4> statistics(const ConversationModel& model) {
    const ExtractionReport& report = model.archive().report;
    const QLocale locale;
    return {{
        {locale.toString(static_cast<qlonglong>(report.messages)), QObject::tr("Messages")},
        {QString::number(fromYouPercent(report.messages, report.fromMe)) + QLatin1Char('%'), QObject::tr("From you")},
        {locale.toString(static_cast<qlonglong>(model.members(Collection::photos).size())), QObject::tr("Photos")},
        span(daySpan(model.archive())),
    }};
}

std::optional<DaySection> busiestDay(const std::vector<DaySection>& days) {
    const DaySection* best = nullptr;
    // The strict comparison keeps the first of equal days. Both bounds are inclusive, so the
    // difference is one less than the count, which does not matter for comparing.
    for (const DaySection& d : days)
        if (!best || d.last - d.first > best->last - best->first) best = &d;
    return best ? std::optional<DaySection>(*best) : std::nullopt;
}

QString busiestDayLine(const DaySection& day) {
    // The last index belongs to the day, hence the + 1: messages 10 to 14 are five.
    return QObject::tr("Busiest day: %1 \u00B7 %2")
        .arg(DateFormats::shared().mediumDate(day.date), messageCountText(day.last - day.first + 1));
}

QString everythingAsText(const std::vector<Message>& messages, const ThreadArchive& names) {
    TranscriptStyle style;
    style.lines = TranscriptStyle::Lines::timeAndName;
    style.dayHeaders = true;
    style.attachments = true;
    style.reactions = true;
    style.places = false;
    // Every index in order is the archive's own list: handed over as it is.
    return QString::fromStdString(Transcript::text(messages, names, style));
}

}  // namespace saylark::app::OverviewStats

namespace saylark::app {

QVariantList OverviewStatsHelper::statistics(ConversationModel* model) const {
    QVariantList out;
    if (!model) return out;
    // The namespace must be named here: inside the class, plain `statistics` would find this
    // method instead.
    for (const auto& s : OverviewStats::statistics(*model))
        out.push_back(QVariantMap{{QStringLiteral("value"), s.value}, {QStringLiteral("label"), s.label}});
    return out;
}

QVariantList OverviewStatsHelper::topTopics(ConversationModel* model) const {
    QVariantList out;
    if (!model) return out;
    const ThreadArchive& archive = model->archive();
    for (const Topic& t : archive.topics) {
        // Everyday topics are passed over before the count, so they take none of the four places;
        // a conversation with fewer others gives a shorter list.
        if (t.isEveryday) continue;
        out.push_back(topicCardFields(t, archive.report, true));
        if (out.size() == 4) break;
    }
    return out;
}

QVariantMap OverviewStatsHelper::busiestDay(ConversationModel* model) const {
    if (!model) return {};
    const auto day = OverviewStats::busiestDay(model->days());
    if (!day) return {};
    return {{QStringLiteral("line"), OverviewStats::busiestDayLine(*day)},
            {QStringLiteral("first"), QVariant::fromValue<qint64>(day->first)}};
}

}  // namespace saylark::app
