/*
 * Paints a bar chart of messages per month, with a value scale on the left and years below.
 * Setting a conversation turns its month counts into three parallel vectors, and setCounts stores
 * them and asks for a repaint. The paint step works only from those vectors and the palette, not
 * from the model. The spacing of value and year marks is worked out by two functions that depend
 * on their arguments alone.
 */
#include "conversation/MonthChart.hpp"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "SaylarkCore/platform/DateFormat.hpp"
#include "design/Palette.hpp"

namespace saylark::app {
namespace {

// Height kept free under the bars for the year labels; the plot ends this far above the bottom
// edge.
constexpr double kBottomLabels = 18;

}  // namespace

MonthChart::MonthChart(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Colours are read afresh in paint, so a palette change needs only an update. Passing this as
    // context ends the connection with the item.
    connect(Palette::instance(), &Palette::changed, this, [this] { update(); });
}

void MonthChart::setConversation(ConversationModel* model) {
    // Setting the same model again does nothing, so its counts are not read again. A null model
    // falls through and leaves an empty chart.
    if (conversation_ == model) return;
    conversation_ = model;
    std::vector<std::int64_t> counts;
    std::vector<int> years;
    std::vector<bool> startsYear;
    if (model) {
        const CurrentCalendar calendar;
        for (const MonthCount& m : model->monthCounts()) {
            counts.push_back(m.count);
            // The year is pushed first because the next statement compares years.back() with the
            // year one hour before m.month. Midnight on 1 January gives the previous year there,
            // and so true.
            years.push_back(calendar.year(m.month));
            // A month opens its year when the day before it lies in another.
            startsYear.push_back(calendar.year(Date{m.month.secondsSinceReferenceDate - 3600.0}) != years.back());
        }
    }
    // The new counts are in place before the signal, so its listeners find the chart up to date.
    setCounts(std::move(counts), std::move(years), std::move(startsYear));
    emit conversationChanged();
}

void MonthChart::setCounts(std::vector<std::int64_t> counts, std::vector<int> years, std::vector<bool> startsYear) {
    counts_ = std::move(counts);
    years_ = std::move(years);
    startsYear_ = std::move(startsYear);
    // Both vectors are brought to the length of counts_, so one index serves all three. Missing
    // entries become year 0 and false, and a false entry gets no year label.
    years_.resize(counts_.size());
    startsYear_.resize(counts_.size());
    update();
}

// Rounds a quarter of the maximum up to 1, 2, 5 or 10 times a power of ten and steps by that until
// the maximum is reached. For 130 the quarter is 32.5, the step 50 and the marks 0, 50, 100, 150.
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
    // Marks are whole counts: a maximum of 1 gives a step of 0.5, which rounds to 1. A step of 0
    // would keep the loop below from ending.
    const auto s = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(step)));
    std::vector<std::int64_t> marks{0};
    while (marks.back() < max) marks.push_back(marks.back() + s);
    return marks;
}

std::vector<std::pair<std::size_t, int>> MonthChart::yearMarks(const std::vector<int>& years,
                                                                const std::vector<bool>& startsYear) {
    std::vector<std::pair<std::size_t, int>> marks;
    // Past 60 months only every second year is marked, counted from the first year that opens in
    // the data: 2015, 2017, 2019.
    const int every = years.size() > 60 ? 2 : 1;
    std::optional<int> firstYear;
    for (std::size_t i = 0; i < years.size() && i < startsYear.size(); ++i) {
        if (!startsYear[i]) continue;
        if (!firstYear) firstYear = years[i];
        if ((years[i] - *firstYear) % every == 0) marks.emplace_back(i, years[i]);
    }
    return marks;
}

void MonthChart::paint(QPainter* painter) {
    const Palette& palette = *Palette::instance();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = painter->font();
    font.setPixelSize(11);
    painter->setFont(font);
    const QFontMetricsF metrics(font);

    const std::int64_t max = counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
    const std::vector<std::int64_t> marks = valueMarks(max);
    const double top = metrics.height() / 2;
    const double plotBottom = height() - kBottomLabels;
    double labelWidth = 0;
    // The labels are measured before anything is drawn, as the widest one decides where the plot
    // begins.
    for (std::int64_t m : marks) labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::number(m)));
    const double left = labelWidth + 6;
    const double plotWidth = std::max(1.0, width() - left);
    const double plotHeight = std::max(1.0, plotBottom - top);
    // The top mark is never below the largest count, so bars stay inside the plot. The minimum of
    // 1 avoids dividing by zero when the only mark is 0.
    const double scaleMax = static_cast<double>(std::max<std::int64_t>(1, marks.back()));

    // Value marks and grid lines.
    painter->setPen(QPen(palette.border(), 1));
    for (std::int64_t m : marks) {
        // The half pixel centres the one-pixel line on a row, so antialiasing does not smear it
        // over two.
        const double y = std::round(plotBottom - plotHeight * static_cast<double>(m) / scaleMax) + 0.5;
        painter->setPen(QPen(palette.border(), 1));
        painter->drawLine(QPointF(left, y), QPointF(width(), y));
        painter->setPen(palette.inkMuted());
        painter->drawText(QRectF(0, y - metrics.height() / 2, labelWidth, metrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, QString::number(m));
    }
    // An empty chart still gets its zero line and label; leaving here also avoids dividing by zero
    // for the slot.
    if (counts_.empty()) return;

    // Bars.
    const double slot = plotWidth / static_cast<double>(counts_.size());
    const double barWidth = std::max(1.0, slot * 0.7);
    const QColor accent = palette.accentFixed();
    // The gradient spans the whole plot, not each bar, so only tall bars reach the lighter colour.
    QLinearGradient gradient(0, top, 0, plotBottom);
    gradient.setColorAt(0, accent.lighter(125));
    gradient.setColorAt(1, accent);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (counts_[i] <= 0) continue;
        const double h = plotHeight * static_cast<double>(counts_[i]) / scaleMax;
        const QRectF bar(left + slot * static_cast<double>(i) + (slot - barWidth) / 2, plotBottom - h, barWidth, h);
        // Half the bar's width or height limits the radius, so very small bars keep a proper
        // shape.
        const double radius = std::min({2.0, bar.width() / 2, bar.height() / 2});
        painter->drawRoundedRect(bar, radius, radius);
    }

    // Years under the bars.
    painter->setPen(palette.inkMuted());
    // Starts far to the left so that the first label is drawn. A skipped label leaves lastEnd
    // alone, and the next is measured against the last one drawn.
    double lastEnd = -1e9;
    for (const auto& [index, year] : yearMarks(years_, startsYear_)) {
        const QString text = QString::number(year);
        const double x = left + slot * static_cast<double>(index);
        if (x < lastEnd + 4) continue;  // never over the one before
        painter->drawText(QPointF(x, height() - 4), text);
        lastEnd = x + metrics.horizontalAdvance(text);
    }
}

}  // namespace saylark::app
