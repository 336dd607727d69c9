#pragma once
// What assistive technology sees of the month chart: one element, the chart
// ("Messages per month chart"), with one child per bar, named by its month
// ("March 2024") and holding its count as a value and as text ("Messages:
// 12"). The chart paints its bars itself, so it has no child items; these
// interfaces stand for them. Main thread, like the chart.
class QAccessibleInterface;
class QObject;
class QString;

namespace saylark::app {

// The accessibility factory for MonthChart items: install it once with
// QAccessible::installFactory before any window shows.
QAccessibleInterface* monthChartAccessible(const QString& className, QObject* object);

}  // namespace saylark::app
