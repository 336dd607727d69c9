#include "conversation/places/MapCamera.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace saylark::app {

namespace {

constexpr double degree = std::numbers::pi / 180.0;
// Half the view's height is seen at this angle from the eye: at the greatest
// pitch the top edge still lies below the horizon.
constexpr double halfFieldOfView = 25.0;

double wrap(double x) {
    const double w = x - std::floor(x);
    return w >= 1.0 ? 0.0 : w;
}

double wrapDegrees(double d) {
    const double w = std::fmod(d, 360.0);
    return w < 0 ? w + 360.0 : w;
}

// How many unit-square units 1,000 km on the ground take at a Mercator y:
// the projection stretches a parallel by 1 / cos(latitude).
double spanAtLatitude(double kilometresSpan, double y) {
    const double lat = latitudeOf(y) * degree;
    return kilometresSpan / std::max(std::cos(lat), 0.05);
}

}  // namespace

double MapCamera::focalLength(double height) {
    return std::max(height, 1.0) / 2.0 / std::tan(halfFieldOfView * degree);
}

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
    const double fit = std::max(spanX, (maxY - minY) * aspect) * 1.25;
    const double least =
        spanAtLatitude(points.size() == 1 || fit == 0 ? singlePinSpan : narrowestSpan * 4, camera.centerY);
    camera.span = std::max(fit, least);
    return camera.clamped(width, height);
}

std::optional<MercatorPoint> MapCamera::unitAt(double px, double py, double width, double height) const {
    const double f = focalLength(height), tilt = pitch * degree, turn = rotation * degree;
    const double sx = px - width / 2.0, sy = height / 2.0 - py;
    const double denominator = f * std::cos(tilt) - sy * std::sin(tilt);
    if (denominator <= f * 1e-6) return std::nullopt;
    const double w = sy * f / denominator;
    const double a = sx * (f + w * std::sin(tilt)) / f, b = -w;
    // Undo the clockwise turn.
    const double x = a * std::cos(turn) + b * std::sin(turn), y = -a * std::sin(turn) + b * std::cos(turn);
    const double perPixel = span / width;
    return MercatorPoint{centerX + x * perPixel, centerY + y * perPixel};
}

std::optional<MercatorPoint> MapCamera::viewOf(double ux, double uy, double width, double height) const {
    const MapProjection::Point p = MapProjection(*this, width, height)(ux, uy);
    if (p.depth <= MapProjection::nearestDepth) return std::nullopt;
    return MercatorPoint{p.x, p.y};
}

// The turned pixel offset a = k (x cos − y sin) stays in pixels; the forward
// distance w = −k (x sin + y cos) is kept in pixels too, and the depth is
// 1 + w sin(pitch) / f, so the factors of w are divided by f where the depth
// is formed and multiplied back for the screen position.
MapProjection::MapProjection(const MapCamera& camera, double width, double height)
    : centerX_(camera.centerX),
      centerY_(camera.centerY),
      halfWidth_(width / 2.0),
      halfHeight_(height / 2.0),
      scale_(width / camera.span) {
    const double f = MapCamera::focalLength(height), turn = camera.rotation * degree, tilt = camera.pitch * degree;
    ax_ = scale_ * std::cos(turn);
    ay_ = -scale_ * std::sin(turn);
    wx_ = -scale_ * std::sin(turn) / f;
    wy_ = -scale_ * std::cos(turn) / f;
    sinTilt_ = std::sin(tilt);
    cosTilt_ = std::cos(tilt);
    // operator() forms w / f with these; the screen needs w: fold f into cos.
    cosTilt_ *= f;
}

MapCamera MapCamera::dragged(double fromX, double fromY, double toX, double toY, double width, double height) const {
    const auto from = unitAt(fromX, fromY, width, height), to = unitAt(toX, toY, width, height);
    if (!from || !to) return *this;
    MapCamera out = *this;
    out.centerX += from->x - to->x;
    out.centerY += from->y - to->y;
    return out.clamped(width, height);
}

MapCamera MapCamera::zoomed(double factor, double px, double py, double width, double height) const {
    if (!(factor > 0) || width <= 0 || height <= 0) return *this;
    const auto fixed = unitAt(px, py, width, height);
    MapCamera out = *this;
    out.span = std::clamp(span / factor, narrowestSpan, widestSpan);
    const auto moved = out.unitAt(px, py, width, height);
    if (fixed && moved) {
        out.centerX += fixed->x - moved->x;
        out.centerY += fixed->y - moved->y;
    }
    return out.clamped(width, height);
}

MapCamera MapCamera::rotated(double degrees, double width, double height) const {
    MapCamera out = *this;
    out.rotation += degrees;
    return out.clamped(width, height);
}

MapCamera MapCamera::pitched(double degrees, double width, double height) const {
    MapCamera out = *this;
    out.pitch += degrees;
    return out.clamped(width, height);
}

MapCamera MapCamera::clamped(double width, double height) const {
    MapCamera out = *this;
    out.span = std::isfinite(span) ? std::clamp(span, narrowestSpan, widestSpan) : widestSpan;
    out.rotation = std::isfinite(rotation) ? wrapDegrees(rotation) : 0.0;
    out.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0, maximumPitch) : 0.0;
    out.centerX = std::isfinite(centerX) ? wrap(centerX) : 0.5;
    if (!std::isfinite(centerY)) {
        out.centerY = 0.5;
    } else if (out.rotation != 0 || out.pitch != 0 || width <= 0) {
        out.centerY = std::clamp(centerY, 0.0, 1.0);
    } else {
        const double visibleHeight = out.span * height / width;
        const double margin = edgeMargin * out.span / width;
        if (visibleHeight >= 1.0 + 2 * margin) {
            out.centerY = 0.5;
        } else {
            out.centerY = std::clamp(centerY, visibleHeight / 2.0 - margin, 1.0 - visibleHeight / 2.0 + margin);
        }
    }
    return out;
}

}  // namespace saylark::app
