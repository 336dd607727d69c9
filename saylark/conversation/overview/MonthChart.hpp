#pragma once
// The overview's messages-per-month bar chart, painted with QPainter: one
// bar per month of the model's month counts (the fixed accent's gradient,
// corner radius 2), value marks at 1, 2 or 5 × 10ⁿ on the leading side with
// grid lines, and the years under the bars, every year or, beyond 60 months,
// every second one. Repaints only when resized, given another conversation or
// when the theme changes. Assistive technology sees each bar as a child of
// the chart (MonthChartAccessible). Main thread.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "conversation/ConversationModel.hpp"

namespace saylark::app {

class MonthChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY
                   conversationChanged)

public:
    explicit MonthChart(QQuickItem* parent = nullptr);

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* model);
    // For drawing without a model (benchmarks): the counts, each one's year
    // and whether it is the first month of its year.
    void setCounts(std::vector<std::int64_t> counts, std::vector<int> years, std::vector<bool> startsYear);

    void paint(QPainter* painter) override;

    // The bars as assistive technology reads them: how many, each one's month
    // ("March 2024"; empty without a conversation), count and place in the
    // item, the top of the value scale, and a number that changes whenever
    // the bars do.
    std::size_t barCount() const { return counts_.size(); }
    QString barName(std::size_t index) const;
    std::int64_t barValue(std::size_t index) const { return index < counts_.size() ? counts_[index] : 0; }
    QRectF barRect(std::size_t index) const;
    std::int64_t scaleTop() const;
    quint64 barsRevision() const { return revision_; }

    // The value marks for counts up to `max`: 0, then steps of 1, 2 or 5 × 10ⁿ
    // until the first mark at or above `max` (about four steps).
    static std::vector<std::int64_t> valueMarks(std::int64_t max);
    // The bars that get a year label: the first month of each year (every
    // second year beyond 60 months, counted from the first labelled one),
    // as (bar index, year).
    static std::vector<std::pair<std::size_t, int>> yearMarks(const std::vector<int>& years,
                                                              const std::vector<bool>& startsYear);

    // The axis labels' font: `base` at 11 pixels × the text step's factor.
    static QFont labelFont(QFont base);

signals:
    void conversationChanged();

private:
    // Where the plot lies in the item at its current size.
    struct Plot {
        double left, top, bottom, width, height, slot, barWidth, scaleMax;
        std::vector<std::int64_t> marks;
        double labelWidth;
    };
    Plot plot(const QFontMetricsF& metrics) const;
    QRectF barRect(const Plot& plot, std::size_t index) const;

    QPointer<ConversationModel> conversation_;
    std::vector<std::int64_t> counts_;
    std::vector<Date> months_;
    quint64 revision_ = 0;
    std::vector<int> years_;
    std::vector<bool> startsYear_;
};

}  // namespace saylark::app
