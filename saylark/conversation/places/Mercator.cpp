/*
 * Converts between degrees and the unit square, passing latitude through radians both ways while
 * longitude stays linear.
 */
#include "conversation/places/Mercator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace saylark::app {

MercatorPoint mercator(double latitude, double longitude) {
    const double lat = std::clamp(latitude, -mercatorLimit, mercatorLimit) * std::numbers::pi / 180.0;
    const double x = (longitude + 180.0) / 360.0;
    // At the equator the tangent is 1 and its logarithm 0, which gives y = 0.5.
    const double y = 0.5 - std::log(std::tan(std::numbers::pi / 4.0 + lat / 2.0)) / (2.0 * std::numbers::pi);
    return {x, y};
}

double latitudeOf(double y) {
    return std::atan(std::sinh((0.5 - y) * 2.0 * std::numbers::pi)) * 180.0 / std::numbers::pi;
}

}  // namespace saylark::app
