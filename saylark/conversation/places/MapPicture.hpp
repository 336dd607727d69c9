#pragma once
// A picture of the whole map plane (sea, land and its lines; no names, no
// pins) for the frames of a gesture at world scale: drawn once, north up and
// flat, at the scale the gesture starts at, then turned, scaled, moved and
// tilted to each frame by our own loop, a row at a time (the inverse of a
// camera's projection is straight along a row of the view). The painter's
// large fills hand their work to a pool of threads, whose waking costs more
// than the fill once the machine is busy; this loop runs on the caller's
// thread alone.
//
// The picture serves a view while its scale stays within a range of the
// scale it was drawn at, in the same appearance; the map draws anew, sharp,
// once the gesture ends, and lets the picture go.
//
// Not thread-safe: one map's, on the thread that paints it.
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <functional>

#include "conversation/places/MapCamera.hpp"

namespace saylark::app {

class MapPicture {
public:
    // Draws the map plane as a flat, north-up view of `camera` in `size` (logical pixels).
    using Draw = std::function<void(QPainter*, const MapCamera& camera, QSizeF size)>;

    // The most device pixels the whole world may take across for a picture.
    static constexpr int largestSide = 2048;

    // Whether a view of `camera`, `size` wide at `ratio` device pixels a
    // pixel, is at a scale a picture serves (the world across in at most
    // `largestSide` pixels).
    static bool serves(const MapCamera& camera, QSizeF size, double ratio);

    // Whether the picture held serves this view in this appearance.
    bool fits(const MapCamera& camera, QSizeF size, double ratio, bool dark) const;
    // Draws the picture for a view of `camera` (its scale): the unit square at
    // the view's pixels per unit.
    void make(const MapCamera& camera, QSizeF size, double ratio, bool dark, const Draw& draw);
    // Lets the picture and its frame go.
    void drop();
    bool empty() const { return picture_.isNull(); }

    // The view of `camera` in `size` at `ratio`, from the picture: the
    // ground beyond the map's north and south edges in `beyond`, and outside
    // the rounded corners of `radius` transparent (premultiplied).
    const QImage& frame(const MapCamera& camera, QSizeF size, double ratio, double radius, QColor beyond);

    // The memory the picture and its frame take.
    std::size_t bytes() const { return std::size_t(picture_.sizeInBytes() + frame_.sizeInBytes()); }

private:
    void warpRow(int row, const MapCamera& camera, QSizeF size, double ratio, QRgb beyond);
    void roundCorners(double radius, double ratio);

    QImage picture_;  // the unit square, square, opaque
    QImage frame_;    // the last frame, reused
    bool dark_ = false;
};

}  // namespace saylark::app
