#pragma once
// What the places map shows: a centre in Web Mercator over the unit square
// (x wraps around the world, y runs from the north edge, 0, to the south, 1)
// and the width of the view in those units (1 = the whole world across).
//
// The first framing fits every pin over the shortest span of longitudes,
// across 180° when that is shorter; one pin (or pins at one spot) gives a
// view about 1,000 km wide. Zooming runs from the whole world to about 20 km
// across, about a fixed point of the view; panning wraps sideways and keeps
// the view inside the map's north and south edges.
//
// A plain value; its functions are pure.
#include <vector>

#include "Coastlines.hpp"

namespace saylark::app {

struct MapCamera {
    double centerX = 0.5, centerY = 0.5;
    double span = 1.0;  // view width in unit-square units

    static constexpr double earthKilometres = 40075.016686;  // the equator
    static constexpr double widestSpan = 1.0;
    static constexpr double narrowestSpan = 20.0 / earthKilometres;
    static constexpr double singlePinSpan = 1000.0 / earthKilometres;

    // The first framing of `points` (Mercator) in a view of width × height.
    static MapCamera framing(const std::vector<MercatorPoint>& points, double width, double height);

    // The unit-square point under a view point (pixels from the top left).
    MercatorPoint unitAt(double px, double py, double width, double height) const;
    // The view point of a unit-square point (x not wrapped).
    MercatorPoint viewOf(double ux, double uy, double width, double height) const;

    // Moves the view by a drag of dx, dy pixels (the map follows the pointer).
    MapCamera panned(double dx, double dy, double width, double height) const;
    // Zooms by `factor` (> 1 closer) keeping the map point under px, py fixed.
    MapCamera zoomed(double factor, double px, double py, double width, double height) const;
    // The same camera with span and centre brought inside the limits.
    MapCamera clamped(double width, double height) const;

    friend bool operator==(const MapCamera&, const MapCamera&) = default;
};

}  // namespace saylark::app
