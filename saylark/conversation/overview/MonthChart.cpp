/*
 * Draws a bar per month with a value axis and year labels, and gives callers outside painting the
 * same geometry. Counts, years and year-start flags are parallel vectors indexed by bar:
 * setConversation derives them from the model and hands them to setCounts, which raises the
 * revision and schedules a repaint. The layout is never stored; paint and the public barRect each
 * rebuild it through plot from the current size, text step and counts.
 */
#include "conversation/overview/MonthChart.hpp"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "SaylarkCore/platform/DateFormat.hpp"
#include "design/DisplayPrefs.hpp"
#include "design/Palette.hpp"

namespace saylark::app {
namespace {

// The axis labels' size at the standard text step, and the band under the
// bars that holds the years at that step.
constexpr double kLabelPixels = 11;
constexpr double kBottomLabels = 18;

}  // namespace

// A new text step moves the bars as well as the labels, because plot derives its margins from the
// label font. The chart is the context of both connections, so Qt drops them with it.
MonthChart::MonthChart(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(Palette::instance(), &Palette::changed, this, [this] { update(); });
    connect(DisplayPrefs::instance(), &DisplayPrefs::textStepChanged, this, [this] { update(); });
}

void MonthChart::setConversation(ConversationModel* model) {
    if (conversation_ == model) return;
    conversation_ = model;
    std::vector<std::int64_t> counts;
    std::vector<int> years;
    std::vector<bool> startsYear;
    std::vector<Date> months;
    if (model) {
        const CurrentCalendar calendar;
        for (const MonthCount& m : model->monthCounts()) {
            counts.push_back(m.count);
            months.push_back(m.month);
            years.push_back(calendar.year(m.month));
            // A month opens its year when the day before it lies in another.
            startsYear.push_back(calendar.year(Date{m.month.secondsSinceReferenceDate - 3600.0}) != years.back());
        }
    }
    // setCounts clears months_, so the months must be stored after it, or every bar would lose its
    // name. It only schedules the repaint, so no paint comes in between.
    setCounts(std::move(counts), std::move(years), std::move(startsYear));
    months_ = std::move(months);
    emit conversationChanged();
}

void MonthChart::setCounts(std::vector<std::int64_t> counts, std::vector<int> years, std::vector<bool> startsYear) {
    counts_ = std::move(counts);
    years_ = std::move(years);
    startsYear_ = std::move(startsYear);
    // Keeps the vectors parallel whatever the caller passed: missing years become 0 and missing
    // flags false, which leaves those bars without a label.
    years_.resize(counts_.size());
    startsYear_.resize(counts_.size());
    months_.clear();
    // ChartAccessible compares this number to learn that its bar interfaces are out of date, so a
    // change of counts_ has to raise it.
    ++revision_;
    update();
}

// Rounds a quarter of max up to the next 1, 2 or 5 × 10ⁿ, which gives at most four steps above 0.
// For 12 the quarter is 3, the step 5 and the marks 0, 5, 10, 15; for 230 the quarter is 57.5, the
// step 100 and the marks 0, 100, 200, 300.
std::vector<std::int64_t> MonthChart::valueMarks(std::int64_t max) {
    if (max <= 0) return {0};
    const double raw = static_cast<double>(max) / 4.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * magnitude >= raw) {
            step = f * magnitude;
            break;
        }
    // Small counts give fractional steps: max 1 yields 0.5, rounded to 1. A step of at least 1
    // also makes sure the loop below ends.
    const auto s = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(step)));
    std::vector<std::int64_t> marks{0};
    while (marks.back() < max) marks.push_back(marks.back() + s);
    return marks;
}

// For 72 months from January 2018 the labels are 2018, 2020 and 2022. Counting from the first
// flagged year, not from even years, means that year is always among the marks.
std::vector<std::pair<std::size_t, int>> MonthChart::yearMarks(const std::vector<int>& years,
                                                               const std::vector<bool>& startsYear) {
    std::vector<std::pair<std::size_t, int>> marks;
    const int every = years.size() > 60 ? 2 : 1;
    std::optional<int> firstYear;
    for (std::size_t i = 0; i < years.size() && i < startsYear.size(); ++i) {
        if (!startsYear[i]) continue;
        if (!firstYear) firstYear = years[i];
        if ((years[i] - *firstYear) % every == 0) marks.emplace_back(i, years[i]);
    }
    return marks;
}

QFont MonthChart::labelFont(QFont base) {
    // The labels grow with the text step, as every other text does.
    base.setPixelSize(static_cast<int>(std::lround(kLabelPixels * DisplayPrefs::instance()->textFactor())));
    return base;
}

MonthChart::Plot MonthChart::plot(const QFontMetricsF& metrics) const {
    Plot p{};
    const std::int64_t max = counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
    p.marks = valueMarks(max);
    // Half a text line stays free above the plot, since the top mark's label is centred on its
    // grid line and would otherwise be cut off.
    p.top = metrics.height() / 2;
    p.bottom = height() - kBottomLabels * DisplayPrefs::instance()->textFactor();
    p.labelWidth = 0;
    for (std::int64_t m : p.marks) p.labelWidth = std::max(p.labelWidth, metrics.horizontalAdvance(QString::number(m)));
    p.left = p.labelWidth + 6;
    p.width = std::max(1.0, width() - p.left);
    p.height = std::max(1.0, p.bottom - p.top);
    // Without counts the only mark is 0; a scale of at least 1 keeps the divisions by scaleMax
    // valid.
    p.scaleMax = static_cast<double>(std::max<std::int64_t>(1, p.marks.back()));
    p.slot = counts_.empty() ? 0 : p.width / static_cast<double>(counts_.size());
    // A bar takes 70% of its slot: 40 bars on 400 pixels have slots of 10 and bars of 7. With very
    // many months the bar stays 1 pixel wide even if its slot is narrower.
    p.barWidth = std::max(1.0, p.slot * 0.7);
    return p;
}

// Centres the bar in its slot and grows it up from the baseline: a count of 6 on a scale of 15 and
// a plot height of 150 is 60 high. The caller must have checked the index.
QRectF MonthChart::barRect(const Plot& p, std::size_t index) const {
    const double h = p.height * static_cast<double>(std::max<std::int64_t>(0, counts_[index])) / p.scaleMax;
    return {p.left + p.slot * static_cast<double>(index) + (p.slot - p.barWidth) / 2, p.bottom - h, p.barWidth, h};
}

QRectF MonthChart::barRect(std::size_t index) const {
    if (index >= counts_.size()) return {};
    return barRect(plot(QFontMetricsF(labelFont(QFont()))), index);
}

std::int64_t MonthChart::scaleTop() const {
    const std::int64_t max = counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
    return valueMarks(max).back();
}

QString MonthChart::barName(std::size_t index) const {
    if (index >= months_.size()) return {};
    return QString::fromStdString(DateFormatter::fromTemplate("MMMMy").string(months_[index]));
}

void MonthChart::paint(QPainter* painter) {
    const Palette& palette = *Palette::instance();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = labelFont(painter->font());
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    const Plot p = plot(metrics);

    // Value marks and grid lines.
    for (std::int64_t m : p.marks) {
        // The half pixel puts the 1-pixel line on a single pixel row instead of smearing it over
        // two.
        const double y = std::round(p.bottom - p.height * static_cast<double>(m) / p.scaleMax) + 0.5;
        painter->setPen(QPen(palette.border(), 1));
        painter->drawLine(QPointF(p.left, y), QPointF(width(), y));
        painter->setPen(palette.inkMuted());
        painter->drawText(QRectF(0, y - metrics.height() / 2, p.labelWidth, metrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, QString::number(m));
    }
    if (counts_.empty()) return;

    // Bars.
    const QColor accent = palette.accentFixed();
    // The gradient spans the whole plot, not each bar, so only tall bars reach the lighter shade
    // at the top.
    QLinearGradient gradient(0, p.top, 0, p.bottom);
    gradient.setColorAt(0, accent.lighter(125));
    gradient.setColorAt(1, accent);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (counts_[i] <= 0) continue;
        const QRectF bar = barRect(p, i);
        // The radius shrinks with the bar: one that is 1 pixel high gets 0.5.
        const double radius = std::min({2.0, bar.width() / 2, bar.height() / 2});
        painter->drawRoundedRect(bar, radius, radius);
    }

    // Years under the bars.
    painter->setPen(palette.inkMuted());
    // Far enough left that the first year is always drawn.
    double lastEnd = -1e9;
    for (const auto& [index, year] : yearMarks(years_, startsYear_)) {
        const QString text = QString::number(year);
        const double x = p.left + p.slot * static_cast<double>(index);
        if (x < lastEnd + 4) continue;  // never over the one before
        painter->drawText(QPointF(x, height() - 4), text);
        lastEnd = x + metrics.horizontalAdvance(text);
    }
}

}  // namespace saylark::app
