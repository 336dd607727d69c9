/*
 * Chooses boxes for text on a view. place() works greedily: it files the obstacles in a grid of
 * taken boxes, then gives each name in turn its first free candidate and files that too, so
 * earlier names block later ones. hoverBox() uses no grid; it scores four spots around one pin by
 * how many other pins they cover.
 */
#include "conversation/places/MapLabels.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace saylark::app::MapLabels {

namespace {

constexpr double gap = 6;  // between a pin's edge and its label

// The boxes taken so far, filed by the cells of a coarse grid they touch, so
// that a new box is checked only against its neighbours (a world of pins
// holds thousands).
class TakenBoxes {
public:
    explicit TakenBoxes(const QRectF& bounds) : origin_(bounds.topLeft()) {
        // The extra column takes boxes touching the far edge: a width of 200 gives ceil(3.125) + 1
        // = 5 columns.
        columns_ = std::max(1, int(std::ceil(bounds.width() / cell)) + 1);
        rows_ = std::max(1, int(std::ceil(bounds.height() / cell)) + 1);
        cells_.resize(std::size_t(columns_) * std::size_t(rows_));
    }
    bool overlaps(const QRectF& box) const {
        const auto [c0, r0, c1, r1] = cellsOf(box);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                for (std::size_t i : cells_[index(c, r)]) {
                    // Boxes that merely share an edge do not intersect, so names may touch.
                    if (boxes_[i].intersects(box)) return true;
                }
            }
        }
        return false;
    }
    void add(const QRectF& box) {
        boxes_.push_back(box);
        const auto [c0, r0, c1, r1] = cellsOf(box);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) cells_[index(c, r)].push_back(boxes_.size() - 1);
        }
    }

private:
    static constexpr double cell = 64;
    std::size_t index(int c, int r) const { return std::size_t(r) * std::size_t(columns_) + std::size_t(c); }
    std::array<int, 4> cellsOf(const QRectF& box) const {
        const auto column = [&](double x) {
            // Clamping files what lies beyond the bounds in the edge cells, and lookups clamp
            // alike, so overlapping boxes always share a cell. With the origin at 0, a box from x
            // = 60 to 130 takes columns 0 to 2.
            return std::clamp(int(std::floor((x - origin_.x()) / cell)), 0, columns_ - 1);
        };
        const auto row = [&](double y) { return std::clamp(int(std::floor((y - origin_.y()) / cell)), 0, rows_ - 1); };
        return {column(box.left()), row(box.top()), column(box.right()), row(box.bottom())};
    }
    QPointF origin_;
    int columns_ = 1, rows_ = 1;
    std::vector<QRectF> boxes_;
    std::vector<std::vector<std::size_t>> cells_;
};

}  // namespace

std::vector<int> place(const std::vector<std::vector<QRectF>>& choices, const std::vector<QRectF>& obstacles,
                       const QRectF& bounds) {
    std::vector<int> chosen(choices.size(), -1);
    TakenBoxes taken(bounds);
    for (const QRectF& box : obstacles) taken.add(box);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        for (std::size_t c = 0; c < choices[i].size(); ++c) {
            const QRectF& box = choices[i][c];
            if (!bounds.contains(box) || taken.overlaps(box)) continue;
            chosen[i] = static_cast<int>(c);
            taken.add(box);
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
        // The inner max keeps the clamp's limits in order when the box is wider than the view; it
        // then starts at the left edge. In a view from 0 to 300, an 80 wide box at 250 moves to
        // 220.
        box.moveLeft(std::clamp(box.left(), bounds.left(), std::max(bounds.left(), bounds.right() - box.width())));
        return box;
    };
    QRectF best;
    int bestCovered = -1;
    for (const QRectF& spot : spots) {
        const QRectF box = inside(spot);
        // Only x was adjusted, so a spot too high or too low drops out here.
        if (!bounds.contains(box)) continue;
        int covered = 0;
        for (const QPointF& other : otherPins) {
            const QRectF area(other.x() - pinRadius, other.y() - pinRadius, 2 * pinRadius, 2 * pinRadius);
            if (box.intersects(area)) ++covered;
        }
        if (covered == 0) return box;
        // Strictly fewer: on a tie the earlier spot stays.
        if (bestCovered < 0 || covered < bestCovered) {
            best = box;
            bestCovered = covered;
        }
    }
    // When no spot fits, the one above is used, even if it sticks out of the view.
    return bestCovered >= 0 ? best : inside(spots[0]);
}

}  // namespace saylark::app::MapLabels
