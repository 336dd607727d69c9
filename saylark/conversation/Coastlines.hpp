#pragma once
// The coastlines the places map draws, and their packed form (the resource
// ":/Saylark/coastlines.bin", made at build time by saylark-coastlines from
// a public-domain shapefile).
//
// Coordinates are Web Mercator over the unit square: x = 0 at 180° west, 1 at
// 180° east; y = 0 at 85.05112878° north, 1 at as far south; both quantised
// to 0...65535. Each line carries its bounding box so that a painter skips
// what lies outside its view without reading the points.
//
// Packed form, little-endian:
//   "SLCOAST1"                       8 bytes
//   line count                       u32
//   per line: minX minY maxX maxY    u16 each
//             point count (≥ 2)      u32
//             points                 x, y as u16 each
//
// Thread contract: plain values and pure functions.
#include <cstdint>
#include <optional>
#include <vector>

namespace saylark::app {

struct Coastlines {
    static constexpr std::uint32_t scale = 65535;
    struct Point {
        std::uint16_t x = 0, y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    struct Line {
        Point min, max;  // the bounding box
        std::vector<Point> points;
        friend bool operator==(const Line&, const Line&) = default;
    };
    std::vector<Line> lines;
    friend bool operator==(const Coastlines&, const Coastlines&) = default;

    static std::vector<std::uint8_t> pack(const Coastlines& set);
    // Nothing when the bytes are not a whole, well-formed set.
    static std::optional<Coastlines> unpack(const std::uint8_t* data, std::size_t size);
};

// Web Mercator of a coordinate, over the unit square. Latitudes beyond
// ±85.05112878° are clamped first; longitudes are taken as given.
struct MercatorPoint {
    double x = 0, y = 0;
};
inline constexpr double mercatorLimit = 85.05112878;
MercatorPoint mercator(double latitude, double longitude);
// The inverse: the latitude of a y of the unit square.
double latitudeOf(double y);

}  // namespace saylark::app
