#pragma once
// Where the places map puts its words: the names of places, by importance,
// each at the first of its spots that overlaps no name already placed and no
// pin and stays inside the view; and a pin's hover label beside its pin at
// the first spot (above, below, right, left) that stays inside the view and
// covers no other pin, or else at the spot that covers the fewest.
//
// Thread contract: pure functions.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace saylark::app::MapLabels {

// `choices[i]` are the spots of the i-th most important name, best first.
// Returns per name the spot it takes, or -1 where none is free.
std::vector<int> place(const std::vector<std::vector<QRectF>>& choices, const std::vector<QRectF>& obstacles,
                       const QRectF& bounds);

// The box of the hover label of `size` for the pin at `pin` (radius
// `pinRadius`) among the other pins' centres.
QRectF hoverBox(QPointF pin, QSizeF size, double pinRadius, const std::vector<QPointF>& otherPins, const QRectF& bounds);

}  // namespace saylark::app::MapLabels
