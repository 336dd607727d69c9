// The logo mark drawn into pixels: the height asked, the square page's
// width, the mark's colours inside its rounded square and nothing outside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SaylarkCore/export/Brand.hpp"
#include "SaylarkCore/export/MarkPicture.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

// Packs a colour as alpha, red, green and blue from the highest byte down, with alpha full. Adding
// 0.5 rounds to the nearest step: 0.5 becomes 128, not 127.
std::uint32_t opaque(Brand::RGB colour) {
    auto byte = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
    return 0xFF000000u | byte(colour.r) << 16 | byte(colour.g) << 8 | byte(colour.b);
}

TEST(MarkPicture, IsTheMarkAtTheHeightAskedInItsSquareOnTransparency) {
    struct Row {
        bool dark;
        int asked;
        // Differs from the height asked only for 5000, which is brought down to the maximum and
        // not refused.
        int height;
        Brand::RGB square;
    };
    const Row rows[] = {
        {false, 52, 52, Brand::accent},
        {true, 80, 80, Brand::RGB::fromHex(0xF5F7FC)},
        {false, 3, 3, Brand::accent},
        {true, 5000, Brand::kMaxMarkPictureHeight, Brand::RGB::fromHex(0xF5F7FC)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        const auto picture = Brand::markPicture(row.dark, row.asked);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->height, row.height);
        EXPECT_EQ(picture->width, row.height) << "the mark's page is square";
        // Checked before the lambda below indexes the pixels by row and column.
        ASSERT_EQ(picture->pixels.size(), std::size_t(picture->width) * std::size_t(picture->height));
        // At 3 pixels there is no room to tell the edge from the rounded corners, so just the size
        // is checked.
        if (row.height < 40) continue;
        const auto at = [&](int x, int y) { return picture->pixels[std::size_t(y * picture->width + x)]; };
        // Halfway down, the left edge is straight and far from the corners, so the pixel has the
        // square's full colour.
        const int middle = row.height / 2;
        EXPECT_EQ(at(1, middle), opaque(row.square)) << "the square's left edge";
        EXPECT_EQ(at(0, 0), 0u) << "the rounded corner is transparent";
        EXPECT_EQ(at(picture->width - 1, picture->height - 1), 0u);
    }
    // Compares whole pictures: the dark flag has to change the pixels, as both have the same size.
    EXPECT_NE(Brand::markPicture(false, 52), Brand::markPicture(true, 52));
}

TEST(MarkPicture, NoHeightOrNoMarkGivesNone) {
    EXPECT_FALSE(Brand::markPicture(false, 0).has_value());
    EXPECT_FALSE(Brand::markPicture(true, -4).has_value());
    test::TempDir dir;
    // The same picture may have been drawn earlier in this process, so the resource folder has to
    // be looked up at the call.
    setenv("SAYLARK_RESOURCES", dir.path().c_str(), 1);
    // Kept in a variable so that the environment is restored before the result is reported.
    const bool none = !Brand::markPicture(false, 52).has_value();
    unsetenv("SAYLARK_RESOURCES");
    EXPECT_TRUE(none) << "the folder has no mark";
}

}  // namespace
}  // namespace saylark
