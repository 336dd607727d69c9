// The map tool's city list: records of a small hand-made list read into the
// place-name tiles (positions as running differences, the most populous
// first, sections of cities and abandoned places left out), and a list that
// ends inside a record refused.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "CityList.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

// Writes seven bits per byte, lowest first, with the high bit set on every byte but the last. 300
// becomes AC 02, and 0 still takes one byte.
void varint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}
// The low three bits of the key give the wire type; 2 announces a length and then that many bytes.
// Field 2 therefore has the key 18.
void text(std::string& out, int field, const std::string& s) {
    varint(out, std::uint64_t(field) << 3 | 2);
    varint(out, s.size());
    out += s;
}
// Zigzag coding keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. The right
// shift gives all ones for a negative value, which flips the bits.
void signedField(std::string& out, int field, std::int64_t v) {
    varint(out, std::uint64_t(field) << 3);
    varint(out, std::uint64_t(v << 1 ^ (v >> 63)));
}

struct City {
    std::string name, feature;
    std::uint32_t population;
    double lat, lon;
};

// Builds the list as length-prefixed records whose positions are differences from the record
// before, in units of 1e-5 degree. Lisbon after Almada stores a latitude of 3871667 - 3867900 =
// 3767.
std::string listOf(const std::vector<City>& cities) {
    std::string out;
    std::int64_t lastLat = 0, lastLon = 0;
    for (const City& c : cities) {
        std::string record;
        signedField(record, 1, 7);
        text(record, 2, c.name);
        text(record, 3, "PT");
        text(record, 7, c.feature);
        varint(record, 9 << 3);
        varint(record, c.population);
        // Rounding comes before the subtraction, so rounding errors do not add up along the list.
        const auto lat = std::int64_t(std::llround(c.lat * 1e5)), lon = std::int64_t(std::llround(c.lon * 1e5));
        signedField(record, 10, lon - lastLon);
        signedField(record, 11, lat - lastLat);
        // The running position moves on for every city, even one the reader leaves out. A reader
        // that skipped the differences of Alfama and Old town would put Sydney in the wrong place.
        lastLat = lat;
        lastLon = lon;
        varint(out, record.size());
        out += record;
    }
    return out;
}

// Almada comes before Lisbon in the list, so finding Lisbon first shows that the reader sorts by
// population. Alfama and Old town lie in the same tile, and the expected count of two shows they
// were dropped.
TEST(CityList, ReadsPlacesIntoTheirTilesMostPopulousFirst) {
    test::TempDir dir;
    const std::string list = listOf({{"Almada", "PPLA2", 34008, 38.679, -9.157},
                                     {"Lisbon", "PPLC", 517802, 38.71667, -9.13333},
                                     {"Alfama", "PPLX", 20000, 38.7139, -9.13},
                                     {"Old town", "PPLQ", 5000, 38.7, -9.1},
                                     {"Sydney", "PPLA", 4627345, -33.86785, 151.20732}});
    std::ofstream(dir / "cities.pbf", std::ios::binary) << list;
    const MapLayer layer = tools::readCityList((dir / "cities.pbf").string());
    ASSERT_EQ(layer.columns, 36);
    ASSERT_EQ(layer.rows, 18);
    // 38.7° N 9.1° W: the tile of 30...40° N, 10...0° W.
    const auto& lisbonTile = layer.tiles[5 * 36 + 17];
    ASSERT_TRUE(lisbonTile);
    ASSERT_EQ(lisbonTile->places.size(), 2u);
    EXPECT_EQ(lisbonTile->places[0].name, "Lisbon");
    EXPECT_EQ(lisbonTile->places[1].name, "Almada");
    // Positions within a tile run from 0 to 65535 over ten degrees, eastward from its west edge
    // and northward from its south edge. One step is about 0.00015 degrees, well inside the
    // tolerance.
    EXPECT_NEAR(lisbonTile->places[0].at.x / 65535.0 * 10 - 10, -9.13333, 1e-3);
    EXPECT_NEAR(lisbonTile->places[0].at.y / 65535.0 * 10 + 30, 38.71667, 1e-3);
    // Rows count down from the north pole and columns east from 180° W: (90 + 33.87) / 10 gives
    // row 12, and (151.2 + 180) / 10 gives column 33.
    const auto& sydneyTile = layer.tiles[12 * 36 + 33];
    ASSERT_TRUE(sydneyTile);
    EXPECT_EQ(sydneyTile->places.at(0).population, 4627345u);
}

TEST(CityList, AListEndingInsideARecordIsRefused) {
    test::TempDir dir;
    const std::string list = listOf({{"Lisbon", "PPLC", 517802, 38.71667, -9.13333}});
    // The four bytes cut off are the whole latitude value, so the length in front of the record
    // promises more than the file holds.
    std::ofstream(dir / "cut.pbf", std::ios::binary) << list.substr(0, list.size() - 4);
    EXPECT_THROW(tools::readCityList((dir / "cut.pbf").string()), tools::MapDataError);
    EXPECT_THROW(tools::readCityList((dir / "missing.pbf").string()), tools::MapDataError);
}

}  // namespace
}  // namespace saylark
