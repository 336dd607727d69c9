/*
 * Chooses where map labels go without covering pins or each other. The standing labels are placed
 * greedily from boxes the caller offers, while the hover label tries four spots around its pin and
 * settles for the least bad one. Both work on plain rectangles and keep no state between calls.
 */
#include "MapLabels.hpp"

#include <algorithm>

namespace saylark::app::MapLabels {

namespace {

constexpr double gap = 6;  // between a pin's edge and its label

bool overlapsAny(const QRectF& box, const std::vector<QRectF>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& other) { return box.intersects(other); });
}

}  // namespace

// Earlier labels win: each takes its first box that lies wholly in bounds and is clear of the
// obstacles and of the boxes already taken. The result matches choices by position, and -1 means
// that no box fitted.
std::vector<int> place(const std::vector<std::vector<QRectF>>& choices, const std::vector<QRectF>& obstacles, const QRectF& bounds) {
    std::vector<int> chosen(choices.size(), -1);
    std::vector<QRectF> taken = obstacles;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        for (std::size_t c = 0; c < choices[i].size(); ++c) {
            const QRectF& box = choices[i][c];
            if (!bounds.contains(box) || overlapsAny(box, taken)) continue;
            chosen[i] = static_cast<int>(c);
            taken.push_back(box);
            break;
        }
    }
    return chosen;
}

QRectF hoverBox(QPointF pin, QSizeF size, double pinRadius, const std::vector<QPointF>& otherPins, const QRectF& bounds) {
    const double w = size.width(), h = size.height();
    const QRectF spots[] = {
        {pin.x() - w / 2, pin.y() - pinRadius - gap - h, w, h},  // above
        {pin.x() - w / 2, pin.y() + pinRadius + gap, w, h},      // below
        {pin.x() + pinRadius + gap, pin.y() - h / 2, w, h},      // right
        {pin.x() - pinRadius - gap - w, pin.y() - h / 2, w, h},  // left
    };
    // Brought inside the view sideways first: a label near an edge slides along it.
    const auto inside = [&](QRectF box) {
        // The inner max keeps the clamp's upper bound from falling below its lower one; a box
        // wider than the view starts at its left edge.
        box.moveLeft(std::clamp(box.left(), bounds.left(), std::max(bounds.left(), bounds.right() - box.width())));
        return box;
    };
    QRectF best;
    // -1 means that no spot has fitted yet, so the first one that does becomes the best whatever
    // it covers.
    int bestCovered = -1;
    for (const QRectF& spot : spots) {
        const QRectF box = inside(spot);
        if (!bounds.contains(box)) continue;
        int covered = 0;
        for (const QPointF& other : otherPins) {
            // Other pins count as squares around their centres, with the same radius as this pin.
            const QRectF area(other.x() - pinRadius, other.y() - pinRadius, 2 * pinRadius, 2 * pinRadius);
            if (box.intersects(area)) ++covered;
        }
        if (covered == 0) return box;
        // The strict comparison leaves ties to the earlier spot, so above is preferred to below,
        // then right, then left.
        if (bestCovered < 0 || covered < bestCovered) {
            best = box;
            bestCovered = covered;
        }
    }
    // When no spot fits, the one above is used, moved sideways only, and may stick out at the top
    // or bottom.
    return bestCovered >= 0 ? best : inside(spots[0]);
}

}  // namespace saylark::app::MapLabels
