#pragma once
// Web Mercator over the unit square, the plane of the places map: x = 0 at
// 180° west, 1 at 180° east; y = 0 at 85.05112878° north, 1 as far south.
//
// Thread contract: pure functions.

namespace saylark::app {

struct MercatorPoint {
    double x = 0, y = 0;
    friend bool operator==(const MercatorPoint&, const MercatorPoint&) = default;
};
inline constexpr double mercatorLimit = 85.05112878;
// Latitudes beyond ±85.05112878° are clamped first; longitudes are taken as given.
MercatorPoint mercator(double latitude, double longitude);
// The inverse: the latitude of a y of the unit square.
double latitudeOf(double y);

}  // namespace saylark::app
