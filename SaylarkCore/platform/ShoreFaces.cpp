// Tracing a shore tile's faces along its crossing lines and edges.
#include "ShoreFaces.hpp"

#include <algorithm>
#include <optional>

namespace saylark::ShoreFaces {

namespace {

constexpr double full = MapTiles::unit;
constexpr MapPoint cornerPoints[4] = {
    {0, 0}, {MapTiles::unit, 0}, {MapTiles::unit, MapTiles::unit}, {0, MapTiles::unit}};

// Where a point on a side lies along the edge, counter-clockwise from the
// south-west corner: 0...1 south, 1...2 east, 2...3 north, 3...4 west.
double around(const MapPoint& p, std::uint8_t side) {
    switch (side) {
    case 0: return p.x / full;
    case 1: return 1 + p.y / full;
    case 2: return 2 + (full - p.x) / full;
    default: return 3 + (full - p.y) / full;
    }
}

struct Crossing {
    std::vector<const MapLine*> lines;
    std::vector<double> at;          // per end: line l has ends 2l (first point) and 2l + 1 (last)
    std::vector<std::size_t> order;  // the ends counter-clockwise
    std::vector<std::size_t> rank;   // an end's place in `order`
};

Crossing crossingOf(const MapTile& tile) {
    Crossing c;
    for (const MapLine& line : tile.lines) {
        if (line.firstSide < 4 && line.lastSide < 4) c.lines.push_back(&line);
    }
    for (const MapLine* line : c.lines) {
        c.at.push_back(around(line->points.front(), line->firstSide));
        c.at.push_back(around(line->points.back(), line->lastSide));
    }
    c.order.resize(c.at.size());
    for (std::size_t i = 0; i < c.order.size(); ++i) c.order[i] = i;
    std::stable_sort(c.order.begin(), c.order.end(), [&](std::size_t a, std::size_t b) { return c.at[a] < c.at[b]; });
    c.rank.resize(c.order.size());
    for (std::size_t i = 0; i < c.order.size(); ++i) c.rank[c.order[i]] = i;
    return c;
}

struct Face {
    std::vector<MapPoint> points;
    std::optional<std::uint8_t> level;
};

// Traces the face that follows half-edge `start` (line l forward is 2l,
// backward 2l + 1), marking the half-edges it uses with `faceNumber`.
Face trace(const Crossing& c, const MapTile& tile, std::size_t start, std::vector<int>& faceOf, int faceNumber) {
    Face face;
    std::size_t half = start;
    for (std::size_t steps = 0; steps <= faceOf.size(); ++steps) {
        faceOf[half] = faceNumber;
        const MapLine& line = *c.lines[half / 2];
        const bool forward = half % 2 == 0;
        if (forward) {
            face.points.insert(face.points.end(), line.points.begin(), line.points.end());
        } else {
            face.points.insert(face.points.end(), line.points.rbegin(), line.points.rend());
        }
        const std::size_t arrival = forward ? half + 1 : half - 1;  // the end reached, as an end number
        const std::size_t next = c.order[(c.rank[arrival] + 1) % c.order.size()];
        double from = c.at[arrival], to = c.at[next];
        if (to <= from) to += 4;
        for (int k = static_cast<int>(from) + 1; k < to; ++k) {
            face.points.push_back(cornerPoints[k % 4]);
            if (!face.level) face.level = tile.corners[std::size_t(k % 4)];
        }
        // Leaving from end 2l (a first point) runs line l forward, half-edge
        // 2l; from end 2l + 1 backward, half-edge 2l + 1: the same number.
        half = next;
        if (half == start) return face;
        if (faceOf[half] >= 0) break;  // damaged: the walk joins another face
    }
    face.level.reset();
    face.points.clear();
    return face;
}

// Gives faces without a corner the level across a line from a known neighbour.
void spreadLevels(const Crossing& c, const std::vector<int>& faceOf, std::vector<Face>& faces) {
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t l = 0; l < c.lines.size(); ++l) {
            const int a = faceOf[2 * l], b = faceOf[2 * l + 1];
            if (a < 0 || b < 0) continue;
            Face& fa = faces[std::size_t(a)];
            Face& fb = faces[std::size_t(b)];
            const std::uint8_t level = c.lines[l]->level;
            const std::uint8_t outside = level > 0 ? std::uint8_t(level - 1) : 0;
            if (fa.level && !fb.level) {
                fb.level = *fa.level == level ? outside : level;
                changed = true;
            } else if (fb.level && !fa.level) {
                fa.level = *fb.level == level ? outside : level;
                changed = true;
            }
        }
    }
}

}  // namespace

std::vector<ShoreArea> areas(const MapTile& tile) {
    std::vector<ShoreArea> out;
    const Crossing c = crossingOf(tile);
    if (c.lines.empty()) {
        if (tile.corners[0] > 0)
            out.push_back({tile.corners[0], false, {std::begin(cornerPoints), std::end(cornerPoints)}});
    } else {
        std::vector<int> faceOf(2 * c.lines.size(), -1);
        std::vector<Face> faces;
        for (std::size_t half = 0; half < faceOf.size(); ++half) {
            if (faceOf[half] >= 0) continue;
            faces.push_back(trace(c, tile, half, faceOf, static_cast<int>(faces.size())));
        }
        spreadLevels(c, faceOf, faces);
        for (Face& face : faces) {
            if (face.level && *face.level > 0 && face.points.size() >= 3)
                out.push_back({*face.level, false, std::move(face.points)});
        }
    }
    std::vector<const MapLine*> rings;
    for (const MapLine& line : tile.lines) {
        if (line.firstSide == 4 && line.lastSide == 4 && line.level > 0 && line.points.size() >= 3)
            rings.push_back(&line);
    }
    std::stable_sort(rings.begin(), rings.end(), [](const MapLine* a, const MapLine* b) { return a->level < b->level; });
    for (const MapLine* ring : rings) out.push_back({ring->level, true, ring->points});
    return out;
}

}  // namespace saylark::ShoreFaces
