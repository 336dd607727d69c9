/*
 * Converts coastline sets to and from their packed bytes, and coordinates to and from the Mercator
 * unit square. pack and unpack mirror each other field by field, so a change to one needs the same
 * change in the other. unpack moves a Reader through the buffer and gives up on the whole set at
 * the first count that cannot fit.
 */
#include "Coastlines.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace saylark::app {

namespace {

constexpr char magic[8] = {'S', 'L', 'C', 'O', 'A', 'S', 'T', '1'};

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A cursor whose reads check nothing: the caller must first make sure that enough bytes remain.
// has subtracts rather than adds, which is sound while at stays within size.
struct Reader {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    bool has(std::size_t n) const { return size - at >= n; }
    std::uint16_t u16() {
        const std::uint16_t v = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
        at += 4;
        return v;
    }
};

}  // namespace

// Each line needs at least two points, or unpack refuses the whole set.
std::vector<std::uint8_t> Coastlines::pack(const Coastlines& set) {
    std::vector<std::uint8_t> out(std::begin(magic), std::end(magic));
    put32(out, static_cast<std::uint32_t>(set.lines.size()));
    for (const Line& line : set.lines) {
        put16(out, line.min.x);
        put16(out, line.min.y);
        put16(out, line.max.x);
        put16(out, line.max.y);
        put32(out, static_cast<std::uint32_t>(line.points.size()));
        for (const Point& p : line.points) {
            put16(out, p.x);
            put16(out, p.y);
        }
    }
    return out;
}

std::optional<Coastlines> Coastlines::unpack(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    if (!in.has(12) || std::memcmp(data, magic, sizeof magic) != 0) return std::nullopt;
    in.at = sizeof magic;
    const std::uint32_t count = in.u32();
    // Every line takes at least 12 + 8 bytes: a count beyond that is damage.
    if (count > (size - in.at) / 20) return std::nullopt;
    Coastlines set;
    set.lines.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!in.has(12)) return std::nullopt;
        Line line;
        // Braced initialisers run left to right, so x is read before y.
        line.min = {in.u16(), in.u16()};
        line.max = {in.u16(), in.u16()};
        const std::uint32_t points = in.u32();
        // With 40 bytes left, at most 10 points fit. Testing this before the resize keeps a
        // damaged count from forcing a huge allocation, and covers the unchecked reads below.
        if (points < 2 || points > (size - in.at) / 4) return std::nullopt;
        line.points.resize(points);
        for (Point& p : line.points) p = {in.u16(), in.u16()};
        set.lines.push_back(std::move(line));
    }
    if (in.at != size) return std::nullopt;
    return set;
}

MercatorPoint mercator(double latitude, double longitude) {
    const double lat = std::clamp(latitude, -mercatorLimit, mercatorLimit) * std::numbers::pi / 180.0;
    const double x = (longitude + 180.0) / 360.0;
    // At the equator the tangent is 1 and its logarithm 0, giving y = 0.5; at the northern limit
    // the logarithm is about pi, giving 0. Without the clamp the poles would run towards infinity.
    const double y = 0.5 - std::log(std::tan(std::numbers::pi / 4.0 + lat / 2.0)) / (2.0 * std::numbers::pi);
    return {x, y};
}

double latitudeOf(double y) {
    return std::atan(std::sinh((0.5 - y) * 2.0 * std::numbers::pi)) * 180.0 / std::numbers::pi;
}

}  // namespace saylark::app
