// The coastline tool: lines read from a small hand-made shapefile (cut at a
// point that is no number, clamped near the poles, repeated points dropped),
// a shapefile of points refused, and the packed form read back or refused
// when damaged.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ShapefileLines.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

using app::Coastlines;

// Writes a shapefile of `type` with one shape of the given parts.
void writeShapefile(const std::filesystem::path& path, int type, const std::vector<std::vector<std::pair<double, double>>>& parts) {
    SHPHandle handle = SHPCreate(path.c_str(), type);
    ASSERT_NE(handle, nullptr);
    std::vector<double> xs, ys;
    std::vector<int> starts;
    for (const auto& part : parts) {
        starts.push_back(static_cast<int>(xs.size()));
        for (const auto& [lon, lat] : part) {
            xs.push_back(lon);
            ys.push_back(lat);
        }
    }
    SHPObject* object = SHPCreateObject(type, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                        static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
    SHPWriteObject(handle, -1, object);
    SHPDestroyObject(object);
    SHPClose(handle);
}

Coastlines::Point quantised(double lat, double lon) {
    const auto m = app::mercator(lat, lon);
    return {static_cast<std::uint16_t>(std::lround(m.x * Coastlines::scale)),
            static_cast<std::uint16_t>(std::lround(m.y * Coastlines::scale))};
}

TEST(CoastlineTool, ReadsLinesCutAtPointsThatAreNoNumber) {
    test::TempDir dir;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    writeShapefile(dir / "coast.shp", SHPT_ARC,
                   {{{-10, 0}, {0, 10}, {0, 10}, {nan, 5}, {20, 20}, {30, 89.5}}, {{170, -30}}});
    const Coastlines set = tools::readShapefileLines((dir / "coast").string());
    // The repeated point is dropped, the NaN ends the first line, the
    // one-point part makes no line, and 89.5° north is drawn at the map's edge.
    ASSERT_EQ(set.lines.size(), 2u);
    EXPECT_EQ(set.lines[0].points, (std::vector<Coastlines::Point>{quantised(0, -10), quantised(10, 0)}));
    EXPECT_EQ(set.lines[1].points, (std::vector<Coastlines::Point>{quantised(20, 20), quantised(85.05112878, 30)}));
    EXPECT_EQ(set.lines[1].points[1].y, 0);
    EXPECT_EQ(set.lines[0].min, (Coastlines::Point{quantised(0, -10).x, quantised(10, 0).y}));
    EXPECT_EQ(set.lines[0].max, (Coastlines::Point{quantised(10, 0).x, quantised(0, -10).y}));
}

TEST(CoastlineTool, RefusesShapesThatAreNoLinesAndMissingFiles) {
    test::TempDir dir;
    writeShapefile(dir / "points.shp", SHPT_POINT, {{{1, 2}}});
    EXPECT_THROW(tools::readShapefileLines((dir / "points").string()), tools::ShapefileError);
    EXPECT_THROW(tools::readShapefileLines((dir / "absent").string()), tools::ShapefileError);
}

TEST(CoastlineTool, PackedFormReadsBackAndRefusesDamage) {
    Coastlines set;
    set.lines.push_back({{1, 2}, {30, 40}, {{1, 40}, {30, 2}, {5, 5}}});
    set.lines.push_back({{0, 0}, {65535, 65535}, {{0, 0}, {65535, 65535}}});
    const std::vector<std::uint8_t> bytes = Coastlines::pack(set);
    EXPECT_EQ(Coastlines::unpack(bytes.data(), bytes.size()), set);
    // Cut short, one byte too many, a wrong magic, a line count beyond the data.
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    std::vector<std::uint8_t> magic = bytes;
    magic[0] = 'X';
    std::vector<std::uint8_t> count = bytes;
    count[8] = 0xff;
    for (const auto& damaged : {std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1), longer, magic, count}) {
        EXPECT_FALSE(Coastlines::unpack(damaged.data(), damaged.size()));
    }
}

}  // namespace
}  // namespace saylark
