// The calling thread's JPEG encoder: any size it is given comes back whole
// (odd sizes against chroma subsampling), at every quality, and no pixels
// give nothing.
#include <gtest/gtest.h>

#include <vector>

#include "SaylarkCore/platform/ImageDecoder.hpp"
#include "SaylarkCore/platform/JPEGEncoder.hpp"

namespace saylark {
namespace {

TEST(JPEGEncoder, EncodesEverySizeAndQuality) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{64, 17}}) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
        for (int quality : {-5, 1, 72, 90, 100, 300}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(quality));
            const auto bytes = JPEGEncoder::encode(rgb.data(), w, h, quality);
            ASSERT_TRUE(bytes);
            const auto back = ImageDecoder::fromBytes(*bytes, 4096, ImageDecoder::Alpha::keep);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->width(), w);
            EXPECT_EQ(back->height(), h);
        }
    }
}

TEST(JPEGEncoder, NoPixelsGiveNothing) {
    const std::vector<std::uint8_t> rgb(12);
    EXPECT_FALSE(JPEGEncoder::encode(nullptr, 2, 2, 80));
    EXPECT_FALSE(JPEGEncoder::encode(rgb.data(), 0, 2, 80));
    EXPECT_FALSE(JPEGEncoder::encode(rgb.data(), 2, -1, 80));
    EXPECT_FALSE(JPEGEncoder::encode(rgb.data(), 70000, 1, 80));  // beyond what a JPEG can hold
}

}  // namespace
}  // namespace saylark
