#pragma once
// Turns a shore tile's lines into areas that can be filled: the shore lines
// that cross the tile cut it into faces, each traced along its lines and the
// tile's edges counter-clockwise; a face takes the level of a tile corner on
// its edge, or else the level across a line from its neighbour (inside a
// line of level L lies L, outside L − 1). Rings inside the tile follow, by
// level, so that painting in order (odd levels land, even levels water, over
// a sea-coloured ground) draws lakes on land and islands in lakes.
//
// A damaged tile (a line with one side only, a face with no level to be had,
// or more steps than the lines allow) gives what could be traced and never
// loops.
//
// Thread contract: a pure function.
#include <vector>

#include "MapTiles.hpp"

namespace saylark {

struct ShoreArea {
    std::uint8_t level = 0;
    bool ring = false;             // a ring inside the tile (else a face)
    std::vector<MapPoint> points;  // closed: the last point joins the first
    friend bool operator==(const ShoreArea&, const ShoreArea&) = default;
};

namespace ShoreFaces {

// The areas of level ≥ 1 in painting order: the faces first, then the rings by level.
std::vector<ShoreArea> areas(const MapTile& tile);

}  // namespace ShoreFaces

}  // namespace saylark
