/*
 * Gives assistive technology a tree for the painted chart: the factory makes a ChartAccessible,
 * which hands out a BarAccessible per bar on request. Both read names, counts and positions live
 * from the MonthChart through guarded pointers, so they answer with empty values once it is gone.
 * The chart's revision number ties the two levels together: when it has moved on, the next child
 * request deletes the old bar interfaces before making new ones.
 */
#include "conversation/overview/MonthChartAccessible.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickWindow>
#include <vector>

#include "conversation/overview/MonthChart.hpp"

namespace saylark::app {
namespace {

// Maps an item rectangle to screen coordinates, widened to whole pixels. Without a window there is
// no screen position, so the result is empty.
QRect onScreen(const MonthChart& chart, const QRectF& local) {
    if (!chart.window()) return {};
    return QRectF(chart.mapToGlobal(local.topLeft()), local.size()).toAlignedRect();
}

// Read only; invisible while the chart is hidden or gone.
QAccessible::State shownState(const MonthChart* chart) {
    QAccessible::State s;
    s.readOnly = true;
    s.invisible = !chart || !chart->isVisible();
    return s;
}

// One bar: its month as the name, its count as the value.
class BarAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
public:
    BarAccessible(MonthChart* chart, std::size_t index) : chart_(chart), index_(index) {}

    // An interface can outlive its bar, so the index is checked against the current count each
    // time; the methods below that read the bar itself rely on this.
    bool isValid() const override { return chart_ && index_ < chart_->barCount(); }
    // A bar has no QObject behind it, which is why ChartAccessible registers its interface by hand
    // and keeps the id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return chart_ ? chart_->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return chart_ ? QAccessible::queryAccessibleInterface(chart_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return chart_->barName(index_);
        if (t == QAccessible::Value || t == QAccessible::Description)
            return QObject::tr("Messages: %1")
                .arg(chart_->barCount() ? QString::number(chart_->barValue(index_)) : QString());
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? onScreen(*chart_, chart_->barRect(index_)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override { return shownState(chart_); }
    // The cast matters: with two base classes the value part lies at another address than the
    // object, and a void pointer can't be adjusted afterwards.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    }

    QVariant currentValue() const override {
        return isValid() ? QVariant::fromValue<qlonglong>(chart_->barValue(index_)) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    // The top of the axis, not the largest count, and the same for every bar: with a largest count
    // of 12 it is 15.
    QVariant maximumValue() const override {
        return chart_ ? QVariant::fromValue<qlonglong>(chart_->scaleTop()) : QVariant();
    }
    QVariant minimumValue() const override { return QVariant::fromValue<qlonglong>(0); }
    QVariant minimumStepSize() const override { return QVariant::fromValue<qlonglong>(1); }

private:
    QPointer<MonthChart> chart_;
    std::size_t index_;
};

// The chart. Its bars' interfaces are made when first asked for and kept in
// Qt's registry; they go with the chart's interface or once its bars change.
class ChartAccessible : public QAccessibleObject {
public:
    explicit ChartAccessible(MonthChart* chart) : QAccessibleObject(chart), chart_(chart) {}
    ~ChartAccessible() override { forgetBars(); }

    QWindow* window() const override { return chart_ ? chart_->window() : nullptr; }
    // The parent item comes first; a chart without one hangs directly under its window.
    QAccessibleInterface* parent() const override {
        if (!chart_) return nullptr;
        if (QQuickItem* item = chart_->parentItem()) return QAccessible::queryAccessibleInterface(item);
        return chart_->window() ? QAccessible::queryAccessibleInterface(chart_->window()) : nullptr;
    }
    int childCount() const override { return chart_ ? static_cast<int>(chart_->barCount()) : 0; }
    // Creates the bar's interface on first request and returns the same one until the revision
    // changes. Qt's registry owns it from registration on; bars_ holds only ids, with 0 for a bar
    // not asked for yet.
    QAccessibleInterface* child(int index) const override {
        if (!chart_ || index < 0 || static_cast<std::size_t>(index) >= chart_->barCount()) return nullptr;
        // Has to come before the resizing below: overwriting bars_ first would lose the ids and
        // leave the old interfaces registered.
        if (revision_ != chart_->barsRevision()) forgetBars();
        revision_ = chart_->barsRevision();
        if (bars_.size() != chart_->barCount()) bars_.assign(chart_->barCount(), 0);
        auto& id = bars_[static_cast<std::size_t>(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new BarAccessible(chart_, static_cast<std::size_t>(index)));
        return QAccessible::accessibleInterface(id);
    }
    // Searches only the interfaces already made, and makes none itself. After a revision change
    // the ids stand for old bars, so nothing matches until child has renewed them.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!chart_ || revision_ != chart_->barsRevision()) return -1;
        for (std::size_t i = 0; i < bars_.size(); ++i)
            if (bars_[i] && QAccessible::accessibleInterface(bars_[i]) == child) return static_cast<int>(i);
        return -1;
    }
    // Tests the bars' own rectangles, so a point in the gap between two bars or well above a short
    // one finds no child. Bars up to the hit get their interfaces made on the way.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* bar = child(i); bar && bar->rect().contains(x, y)) return bar;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QObject::tr("Messages per month chart") : QString();
    }
    QRect rect() const override {
        return chart_ ? onScreen(*chart_, QRectF(0, 0, chart_->width(), chart_->height())) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Chart; }
    QAccessible::State state() const override { return shownState(chart_); }

private:
    // Const, with mutable members, because child is const in Qt's interface and has to call it.
    // Clearing the ids keeps a second call from deleting anything twice.
    void forgetBars() const {
        for (QAccessible::Id id : bars_)
            if (id) QAccessible::deleteAccessibleInterface(id);
        bars_.clear();
    }

    QPointer<MonthChart> chart_;
    mutable std::vector<QAccessible::Id> bars_;
    mutable quint64 revision_ = 0;
};

}  // namespace

// Returning null for other classes lets Qt go on to its other factories. Qt also asks with the
// names of an object's base classes, so a type derived from MonthChart in QML still gets here.
QAccessibleInterface* monthChartAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(MonthChart::staticMetaObject.className())) return nullptr;
    auto* chart = qobject_cast<MonthChart*>(object);
    return chart ? new ChartAccessible(chart) : nullptr;
}

}  // namespace saylark::app
