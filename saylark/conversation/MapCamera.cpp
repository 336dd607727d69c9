/*
 * Does the arithmetic of the map view: framing pins, converting between pixels and map units,
 * panning and zooming. The span is the view's width, so one scale of span / width serves both
 * axes. The functions that yield a camera finish in clamped, which wraps x and holds y inside the
 * map, except that zoomed returns an unusable request unchanged. Conversions divide by the width
 * or span without checking them.
 */
#include "MapCamera.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace saylark::app {

namespace {

double wrap(double x) {
    const double w = x - std::floor(x);
    // For a tiny negative x the subtraction can round to exactly 1.0, which belongs at 0.
    return w >= 1.0 ? 0.0 : w;
}

// How many unit-square units 1,000 km on the ground take at a Mercator y:
// the projection stretches a parallel by 1 / cos(latitude).
double spanAtLatitude(double kilometresSpan, double y) {
    const double lat = latitudeOf(y) * std::numbers::pi / 180.0;
    // The floor of 0.05 limits the stretch to 20 times near the poles. At 60° the cosine is 0.5,
    // so the span doubles.
    return kilometresSpan / std::max(std::cos(lat), 0.05);
}

}  // namespace

MapCamera MapCamera::framing(const std::vector<MercatorPoint>& points, double width, double height) {
    MapCamera camera;
    if (points.empty() || width <= 0 || height <= 0) return camera.clamped(width, height);
    std::vector<double> xs;
    xs.reserve(points.size());
    double minY = 1, maxY = 0;
    for (const MercatorPoint& p : points) {
        xs.push_back(wrap(p.x));
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::sort(xs.begin(), xs.end());
    // The widest gap between neighbouring longitudes (around the world too):
    // the shortest span covering every pin is what lies outside it.
    double gap = xs.front() + 1.0 - xs.back();
    // Pins at 0.05 and 0.95 start with a gap of 0.10 around the world; the inner gap of 0.90 wins,
    // start becomes 0.95, and spanX of 0.10 centres the view on 0.
    double start = xs.front();
    for (std::size_t i = 1; i < xs.size(); ++i) {
        if (xs[i] - xs[i - 1] > gap) {
            gap = xs[i] - xs[i - 1];
            start = xs[i];
        }
    }
    const double spanX = 1.0 - gap;
    camera.centerX = wrap(start + spanX / 2.0);
    camera.centerY = (minY + maxY) / 2.0;
    const double aspect = width / height;
    // Height is turned into width units by the aspect, and the larger need gets a quarter more as
    // margin.
    const double fit = std::max(spanX, (maxY - minY) * aspect) * 1.25;
    const double least = spanAtLatitude(points.size() == 1 || fit == 0 ? singlePinSpan : narrowestSpan * 4, camera.centerY);
    camera.span = std::max(fit, least);
    return camera.clamped(width, height);
}

MercatorPoint MapCamera::unitAt(double px, double py, double width, double height) const {
    const double perPixel = span / width;
    return {centerX + (px - width / 2.0) * perPixel, centerY + (py - height / 2.0) * perPixel};
}

MercatorPoint MapCamera::viewOf(double ux, double uy, double width, double height) const {
    const double pixelsPerUnit = width / span;
    return {(ux - centerX) * pixelsPerUnit + width / 2.0, (uy - centerY) * pixelsPerUnit + height / 2.0};
}

MapCamera MapCamera::panned(double dx, double dy, double width, double height) const {
    MapCamera out = *this;
    // Dragging right moves the centre west, hence the minus.
    out.centerX -= dx * span / width;
    out.centerY -= dy * span / width;
    return out.clamped(width, height);
}

MapCamera MapCamera::zoomed(double factor, double px, double py, double width, double height) const {
    // Written as a negation so that a NaN factor is refused too.
    if (!(factor > 0) || width <= 0 || height <= 0) return *this;
    const MercatorPoint fixed = unitAt(px, py, width, height);
    MapCamera out = *this;
    out.span = std::clamp(span / factor, narrowestSpan, widestSpan);
    // The scale comes from the limited span, so the fixed point holds even when the zoom stops at
    // a limit.
    const double perPixel = out.span / width;
    out.centerX = fixed.x - (px - width / 2.0) * perPixel;
    out.centerY = fixed.y - (py - height / 2.0) * perPixel;
    return out.clamped(width, height);
}

MapCamera MapCamera::clamped(double width, double height) const {
    MapCamera out = *this;
    out.span = std::isfinite(span) ? std::clamp(span, narrowestSpan, widestSpan) : widestSpan;
    out.centerX = std::isfinite(centerX) ? wrap(centerX) : 0.5;
    const double visibleHeight = width > 0 ? out.span * height / width : 1.0;
    // A view taller than the map is centred, since the clamp below would have its bounds crossed.
    // For 800 × 400 and span 0.5 the visible height is 0.25, and centerY stays within 0.125 to
    // 0.875.
    if (visibleHeight >= 1.0 || !std::isfinite(centerY)) {
        out.centerY = 0.5;
    } else {
        out.centerY = std::clamp(centerY, visibleHeight / 2.0, 1.0 - visibleHeight / 2.0);
    }
    return out;
}

}  // namespace saylark::app
