// The map's tiled geography file: tiles read back as written, a damaged or
// truncated file or tile read as nothing (never past its bytes), places read
// down to a population only, the level of detail per scale, and the faces a
// shore tile's lines cut it into, with their levels.
#include <gtest/gtest.h>

#include <algorithm>

#include "SaylarkCore/platform/MapTiles.hpp"
#include "SaylarkCore/platform/ShoreFaces.hpp"

namespace saylark {
namespace {

constexpr std::uint16_t U = MapTiles::unit;

// A 90° layer (4 × 2 tiles) with two tiles set.
MapLayer smallLayer() {
    MapLayer layer;
    layer.kind = MapLayerKind::shore;
    layer.detail = 2;
    layer.minutes = 90 * 60;
    layer.columns = 4;
    layer.rows = 2;
    layer.tiles.resize(8);
    MapTile coast;
    coast.corners = {0, 1, 1, 0};
    coast.lines.push_back({1, 2, 0, {{U / 2, U}, {U / 3, U / 2}, {U / 2, 0}}});
    coast.lines.push_back({2, 4, 4, {{40000, 20000}, {50000, 20000}, {45000, 30000}}});
    layer.tiles[1] = coast;
    MapTile towns;
    towns.places = {{"Lisboa", 500000, {100, 200}}, {"Almada", 100000, {150, 180}}, {"Seixal", 20000, {160, 120}}};
    layer.tiles[6] = towns;
    return layer;
}

TEST(MapTiles, ReadsBackWhatWasWrittenAndNothingForEmptyOrOutsideTiles) {
    const MapLayer layer = smallLayer();
    const auto bytes = MapTiles::write({layer});
    const auto reader = MapTiles::Reader::open(bytes.data(), bytes.size());
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layers().size(), 1u);
    EXPECT_EQ(reader->find(MapLayerKind::shore, 2), 0);
    EXPECT_EQ(reader->find(MapLayerKind::shore, 1), -1);
    EXPECT_EQ(reader->tile(0, 1, 0), layer.tiles[1]);
    EXPECT_EQ(reader->tile(0, 2, 1), layer.tiles[6]);
    for (const auto& [column, row] : {std::pair{0, 0}, {3, 1}, {-1, 0}, {4, 0}, {0, 2}}) {
        EXPECT_FALSE(reader->tile(0, column, row)) << column << "," << row;
    }
    EXPECT_FALSE(reader->tile(1, 1, 0));
    // Places stop at the least population asked for.
    const auto big = reader->tile(0, 2, 1, 50000);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->places.size(), 2u);
    EXPECT_EQ(big->places[1].name, "Almada");
}

TEST(MapTiles, DamagedOrTruncatedFilesGiveNothingAndNeverReadPastTheirBytes) {
    const auto bytes = MapTiles::write({smallLayer()});
    // Every truncation: either no reader, or tiles that are whole or nothing.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        const auto reader = MapTiles::Reader::open(cut.data(), cut.size());
        if (!reader) continue;
        for (int t = 0; t < 8; ++t) {
            const auto tile = reader->tile(0, t % 4, t / 4);
            if (tile) {
                EXPECT_EQ(*tile, *smallLayer().tiles[std::size_t(t)]) << "cut at " << size;
            }
        }
        EXPECT_FALSE(reader->tile(0, 2, 1)) << "the last tile is cut at " << size;
    }
    // Every byte changed in turn: whatever is read stays inside the bytes
    // (the sanitizers' build of these tests checks the reads).
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::vector<std::uint8_t> damaged = bytes;
        damaged[at] ^= 0xff;
        const auto reader = MapTiles::Reader::open(damaged.data(), damaged.size());
        if (!reader) continue;
        for (int t = 0; t < 8; ++t) (void)reader->tile(0, t % 4, t / 4);
    }
    EXPECT_FALSE(MapTiles::Reader::open(nullptr, 0));
}

TEST(MapTiles, DetailFollowsTheGroundAPixelCovers) {
    const struct {
        double kilometresPerPixel;
        std::uint8_t detail;
    } cases[] = {{41, 0}, {12, 0}, {8, 1}, {2.5, 1}, {1, 2}, {0.5, 2}, {0.2, 3}, {0.02, 3}};
    for (const auto& c : cases) EXPECT_EQ(MapTiles::detailFor(c.kilometresPerPixel), c.detail) << c.kilometresPerPixel;
    // Fewer places are named as the view widens: millions at the world, every town at a city.
    EXPECT_GT(MapTiles::leastPopulationFor(41), 1'000'000u);
    EXPECT_LT(MapTiles::leastPopulationFor(1), MapTiles::leastPopulationFor(5));
    EXPECT_EQ(MapTiles::leastPopulationFor(0.03), 1000u);
}

std::vector<ShoreArea> areasOf(std::array<std::uint8_t, 4> corners, std::vector<MapLine> lines) {
    MapTile tile;
    tile.corners = corners;
    tile.lines = std::move(lines);
    return ShoreFaces::areas(tile);
}

bool hasPoint(const ShoreArea& area, MapPoint p) {
    return std::find(area.points.begin(), area.points.end(), p) != area.points.end();
}

TEST(ShoreFaces, FacesTakeTheLevelsOfTheirCornersAndRingsFollowByLevel) {
    // A coast from the north edge to the south edge, land to the east, and a lake on it.
    const auto areas = areasOf({0, 1, 1, 0}, {{2, 4, 4, {{40000, 20000}, {50000, 20000}, {45000, 30000}}},
                                              {1, 2, 0, {{U / 2, U}, {U / 3, U / 2}, {U / 2, 0}}}});
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_FALSE(areas[0].ring);
    EXPECT_EQ(areas[0].level, 1);
    EXPECT_TRUE(hasPoint(areas[0], {U, 0}) && hasPoint(areas[0], {U, U}));
    EXPECT_FALSE(hasPoint(areas[0], {0, 0}) || hasPoint(areas[0], {0, U}));
    EXPECT_EQ(areas[0].points.size(), 5u);
    EXPECT_TRUE(areas[1].ring);
    EXPECT_EQ(areas[1].level, 2);
    // No lines: the whole tile at its corners' level, nothing for sea.
    const auto land = areasOf({1, 1, 1, 1}, {});
    ASSERT_EQ(land.size(), 1u);
    EXPECT_EQ(land[0].points.size(), 4u);
    EXPECT_TRUE(areasOf({0, 0, 0, 0}, {}).empty());
}

TEST(ShoreFaces, AFaceWithoutCornersTakesItsLevelAcrossItsLine) {
    // A peninsula reaching in from the south edge: its face touches no corner.
    const auto areas = areasOf({0, 0, 0, 0}, {{1, 0, 0, {{20000, 0}, {30000, 30000}, {40000, 0}}}});
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].level, 1);
    EXPECT_EQ(areas[0].points.size(), 3u);
    // Two bays cut into land from the west edge: two sea faces, the rest land.
    const auto bays = areasOf({1, 1, 1, 1}, {{1, 3, 3, {{0, 10000}, {20000, 15000}, {0, 20000}}},
                                             {1, 3, 3, {{0, 40000}, {20000, 45000}, {0, 50000}}}});
    ASSERT_EQ(bays.size(), 1u);
    EXPECT_EQ(bays[0].points.size(), 10u);  // both bays' lines and the four corners
}

TEST(ShoreFaces, DamagedLinesNeverLoop) {
    // A line with one side only, and ends that do not pair up, give what can be traced.
    (void)areasOf({1, 0, 1, 0}, {{1, 2, 4, {{U / 2, U}, {U / 2, U / 2}}}, {1, 1, 1, {{U, 100}, {U, 100}}}});
    (void)areasOf({7, 7, 7, 7}, {{9, 0, 2, {{0, 0}, {U, U}}}, {9, 0, 2, {{U, 0}, {0, U}}}});
    SUCCEED();
}

}  // namespace
}  // namespace saylark
