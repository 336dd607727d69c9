#pragma once
// What the places map shows: a centre in Web Mercator over the unit square
// (x wraps around the world, y runs from the north edge, 0, to the south, 1),
// the width of the view in those units at its centre (1 = the whole world
// across), a rotation of the map about the view's centre and a pitch that
// tilts the map plane away from the viewer in perspective.
//
// The first framing fits every pin over the shortest span of longitudes,
// across 180° when that is shorter; one pin (or pins at one spot) gives a
// view about 1,000 km wide. Zooming runs from the whole world to about 20 km
// across, about a fixed point of the view; dragging moves the map point under
// the pointer with it and wraps sideways. A flat, north-up view stays inside
// the map's north and south edges but for a margin that keeps a pin at the
// edge whole; a turned or tilted one keeps its centre on the map.
//
// The projection: the plane point (a, b) in pixels from the centre is turned
// clockwise by `rotation`; with w = −b' forward, a camera at distance
// `focalLength` from the centre looking down at `pitch` from straight above
// sees it at x = a' f / z, y = w cos(pitch) f / z, z = f + w sin(pitch).
// At pitch 0 the projection is the plain scale and turn.
//
// A plain value; its functions are pure.
#include <optional>
#include <vector>

#include "conversation/places/Mercator.hpp"

namespace saylark::app {

struct MapCamera {
    double centerX = 0.5, centerY = 0.5;
    double span = 1.0;      // view width in unit-square units, at the centre
    double rotation = 0.0;  // degrees, clockwise: the direction of north on screen
    double pitch = 0.0;     // degrees from straight down, 0 ... maximumPitch

    static constexpr double earthKilometres = 40075.016686;  // the equator
    static constexpr double widestSpan = 1.0;
    static constexpr double narrowestSpan = 20.0 / earthKilometres;
    static constexpr double singlePinSpan = 1000.0 / earthKilometres;
    static constexpr double maximumPitch = 60.0;
    // How far a flat view may show beyond the map's north and south edges, in
    // pixels: enough for half a pin and its outline.
    static constexpr double edgeMargin = 14.0;

    // The first framing of `points` (Mercator) in a view of width × height.
    static MapCamera framing(const std::vector<MercatorPoint>& points, double width, double height);

    // The distance of the eye from the centre, in pixels, for a view this high.
    static double focalLength(double height);

    // The unit-square point under a view point (pixels from the top left);
    // nothing above the horizon of a tilted view.
    std::optional<MercatorPoint> unitAt(double px, double py, double width, double height) const;
    // The view point of a unit-square point (x not wrapped); nothing for a
    // point behind the eye.
    std::optional<MercatorPoint> viewOf(double ux, double uy, double width, double height) const;

    // Moves the map so that the map point under `fromX, fromY` comes under `toX, toY`.
    MapCamera dragged(double fromX, double fromY, double toX, double toY, double width, double height) const;
    // Zooms by `factor` (> 1 closer) keeping the map point under px, py fixed.
    MapCamera zoomed(double factor, double px, double py, double width, double height) const;
    // Turns the map by `degrees` clockwise about the view's centre.
    MapCamera rotated(double degrees, double width, double height) const;
    // Tilts the map by `degrees` more, within 0 ... maximumPitch.
    MapCamera pitched(double degrees, double width, double height) const;
    // The same camera with span, angles and centre brought inside the limits.
    MapCamera clamped(double width, double height) const;

    friend bool operator==(const MapCamera&, const MapCamera&) = default;
};

// A camera's projection for one view size, worked out once for many points.
class MapProjection {
public:
    struct Point {
        double x = 0, y = 0;  // view pixels
        double depth = 1;     // distance from the eye over the focal length: 1 at the centre
    };
    // Points nearer the eye than this are behind the view: lines are cut there.
    static constexpr double nearestDepth = 0.05;

    MapProjection(const MapCamera& camera, double width, double height);
    Point operator()(double ux, double uy) const {
        const double x = ux - centerX_, y = uy - centerY_;
        const double a = x * ax_ + y * ay_, w = x * wx_ + y * wy_;
        const double depth = 1 + w * sinTilt_;
        return {halfWidth_ + a / depth, halfHeight_ - w * cosTilt_ / depth, depth};
    }
    // The depth alone (it changes linearly over the map plane).
    double depth(double ux, double uy) const { return 1 + ((ux - centerX_) * wx_ + (uy - centerY_) * wy_) * sinTilt_; }
    // Pixels per unit-square unit at the view's centre.
    double scale() const { return scale_; }
    bool tilted() const { return sinTilt_ > 0; }

private:
    double centerX_, centerY_, halfWidth_, halfHeight_, scale_;
    double ax_, ay_, wx_, wy_;  // from unit offsets to the turned pixel offset and to the forward distance over f
    double sinTilt_, cosTilt_;
};

}  // namespace saylark::app
