// The shared decoder's own behaviour beyond what the preview tests show:
// pictures held in memory, the alpha channel kept or flattened, the RGBA
// pixels handed out, and crops, whichever thread computes the pixels; and
// that pictures computed on the calling thread match the workers' ones.
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "SaylarkCore/platform/ImageDecoder.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"

namespace saylark {
namespace {

// `pixels` (w x h, `bands` bytes each) as a file in memory, written by `save`
// (a libvips buffer saver), with an EXIF orientation when `orientation` is set.
Bytes encoded(const std::vector<std::uint8_t>& pixels, int w, int h, int bands,
              const std::function<int(VipsImage*, void**, std::size_t*)>& save, int orientation = 0) {
    EXPECT_TRUE(VipsRuntime::start());
    VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), w, h, bands, VIPS_FORMAT_UCHAR);
    if (orientation != 0) vips_image_set_int(image, VIPS_META_ORIENTATION, orientation);
    void* buffer = nullptr;
    std::size_t length = 0;
    EXPECT_EQ(save(image, &buffer, &length), 0);
    g_object_unref(image);
    Bytes out(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
    g_free(buffer);
    return out;
}

int savePNG(VipsImage* image, void** buffer, std::size_t* length) {
    return vips_pngsave_buffer(image, buffer, length, nullptr);
}

// A w x h PNG whose pixels are all (r, g, b, a).
Bytes png(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {r, g, b, a});
    return encoded(pixels, w, h, 4, savePNG);
}

std::vector<std::uint8_t> rgba(const ImageDecoder::Image& image) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(image.width()) * image.height() * 4);
    EXPECT_TRUE(image.writeRGBA(out.data()));
    return out;
}

// Each behaviour holds whichever thread computes the pixels.
class ImageDecoderWork : public testing::TestWithParam<ImageDecoder::Work> {};

INSTANTIATE_TEST_SUITE_P(, ImageDecoderWork,
                         testing::Values(ImageDecoder::Work::workers, ImageDecoder::Work::callingThread),
                         [](const auto& info) {
                             return info.param == ImageDecoder::Work::workers ? "Workers" : "CallingThread";
                         });

TEST_P(ImageDecoderWork, KeepsOrFlattensHalfTransparentPixels) {
    const Bytes half = png(6, 4, 0, 0, 0, 128);  // half-transparent black
    const auto kept = ImageDecoder::fromBytes(half, 100, ImageDecoder::Alpha::keep, GetParam());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bands(), 4);
    EXPECT_EQ((std::vector<int>{kept->width(), kept->height()}), (std::vector<int>{6, 4}));
    const auto keptPixels = rgba(*kept);
    EXPECT_EQ(keptPixels[0], 0);
    EXPECT_EQ(keptPixels[3], 128);

    const auto flat = ImageDecoder::fromBytes(half, 100, ImageDecoder::Alpha::flattenOnWhite, GetParam());
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->bands(), 3);
    const auto flatPixels = rgba(*flat);
    EXPECT_NEAR(flatPixels[0], 127, 2);  // black over white at half strength
    EXPECT_EQ(flatPixels[3], 255);       // opaque pictures come out with full alpha
}

TEST_P(ImageDecoderWork, ShrinksOnLoadAndNeverEnlarges) {
    const Bytes picture = png(400, 100, 10, 20, 30, 255);
    const auto small = ImageDecoder::fromBytes(picture, 40, ImageDecoder::Alpha::keep, GetParam());
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 40);
    EXPECT_EQ(small->height(), 10);
    const auto same = ImageDecoder::fromBytes(picture, 4096, ImageDecoder::Alpha::keep, GetParam());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->width(), 400);
}

TEST_P(ImageDecoderWork, CropsOnlyInsideThePicture) {
    const auto image = ImageDecoder::fromBytes(png(10, 8, 1, 2, 3, 255), 100, ImageDecoder::Alpha::keep, GetParam());
    ASSERT_TRUE(image);
    const struct {
        int x, y, w, h;
        bool inside;
    } cases[] = {{1, 0, 8, 8, true},   {0, 0, 10, 8, true}, {3, 1, 8, 8, false},
                 {-1, 0, 4, 4, false}, {0, 0, 0, 4, false}, {9, 7, 2, 1, false}};
    for (const auto& c : cases) {
        const auto crop = image->cropped(c.x, c.y, c.w, c.h);
        EXPECT_EQ(crop.has_value(), c.inside) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (crop) {
            EXPECT_EQ(crop->width(), c.w);
        }
    }
}

// A uniform w x h JPEG: small on disk whatever its size, and quick to shrink.
Bytes jpeg(int w, int h) {
    EXPECT_TRUE(VipsRuntime::start());
    VipsImage* image = nullptr;
    EXPECT_EQ(vips_black(&image, w, h, nullptr), 0);
    void* buffer = nullptr;
    std::size_t length = 0;
    EXPECT_EQ(vips_jpegsave_buffer(image, &buffer, &length, nullptr), 0);
    g_object_unref(image);
    Bytes out(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
    g_free(buffer);
    return out;
}

TEST_P(ImageDecoderWork, RefusesPicturesOverSixtyFourMegapixels) {
    Bytes picture = jpeg(8000, 8000);  // exactly the limit
    const auto atLimit = ImageDecoder::fromBytes(picture, 80, ImageDecoder::Alpha::keep, GetParam());
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->width(), 80);

    // The same data with one more row in its frame header: refused on the header alone.
    std::size_t frame = 0;
    while (frame + 8 < picture.size() && !(picture[frame] == 0xFF && picture[frame + 1] == 0xC0)) ++frame;
    ASSERT_LT(frame + 8, picture.size());
    picture[frame + 5] = 8001 >> 8;
    picture[frame + 6] = 8001 & 0xFF;
    EXPECT_FALSE(ImageDecoder::fromBytes(picture, 80, ImageDecoder::Alpha::keep, GetParam()));
}

TEST_P(ImageDecoderWork, BytesThatAreNoPictureGiveNothing) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
    for (const Bytes& bytes : {Bytes{}, Bytes{'h', 'e', 'l', 'l', 'o'}, Bytes(svg.begin(), svg.end())}) {
        EXPECT_FALSE(ImageDecoder::fromBytes(bytes, 100, ImageDecoder::Alpha::keep, GetParam()));
    }
    EXPECT_FALSE(ImageDecoder::fromBytes(png(4, 4, 0, 0, 0, 255), 0, ImageDecoder::Alpha::keep, GetParam()));
}

// A w x h JPEG, white on its left half and black on its right, with the
// given EXIF orientation (1: upright; 6: to be turned a quarter clockwise).
Bytes halvesJPEG(int w, int h, int orientation) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            for (int b = 0; b < 3; ++b) pixels[(static_cast<std::size_t>(y) * w + x) * 3 + b] = 255;
    return encoded(
        pixels, w, h, 3,
        [](VipsImage* image, void** buffer, std::size_t* length) {
            return vips_jpegsave_buffer(image, buffer, length, "Q", 95, nullptr);
        },
        orientation);
}

// A grey w x h PNG (one band) of value v.
Bytes greyPNG(int w, int h, std::uint8_t v) {
    return encoded(std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, v), w, h, 1, savePNG);
}

int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// A picture computed on the calling thread is the workers' picture: the same
// size and pixels, turned upright, shrunk, flattened and made sRGB alike,
// and its JPEG decodes to the same picture as theirs.
TEST(ImageDecoder, CallingThreadMakesTheWorkersPicture) {
    const struct {
        const char* name;
        Bytes data;
        int maxPixel;
        ImageDecoder::Alpha alpha;
        int width, height;
    } cases[] = {
        {"fits, half transparent", png(6, 4, 200, 100, 50, 128), 256, ImageDecoder::Alpha::flattenOnWhite, 6, 4},
        {"fits, alpha kept", png(6, 4, 200, 100, 50, 128), 256, ImageDecoder::Alpha::keep, 6, 4},
        {"fits, grey", greyPNG(12, 9, 90), 256, ImageDecoder::Alpha::flattenOnWhite, 12, 9},
        {"fits, turned by its tag", halvesJPEG(40, 20, 6), 256, ImageDecoder::Alpha::flattenOnWhite, 20, 40},
        {"shrunk", halvesJPEG(320, 160, 1), 64, ImageDecoder::Alpha::flattenOnWhite, 64, 32},
        {"shrunk and turned", halvesJPEG(320, 160, 6), 64, ImageDecoder::Alpha::keep, 32, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto workers = ImageDecoder::fromBytes(c.data, c.maxPixel, c.alpha, ImageDecoder::Work::workers);
        const auto here = ImageDecoder::fromBytes(c.data, c.maxPixel, c.alpha, ImageDecoder::Work::callingThread);
        ASSERT_TRUE(workers && here);
        EXPECT_EQ((std::vector<int>{here->width(), here->height(), here->bands()}),
                  (std::vector<int>{c.width, c.height, workers->bands()}));
        EXPECT_LE(largestDifference(rgba(*here), rgba(*workers)), 1);

        // Decoded again: the decoder reads a picture once, top to bottom.
        const auto hereJPEG =
            ImageDecoder::fromBytes(c.data, c.maxPixel, c.alpha, ImageDecoder::Work::callingThread)->jpeg(95);
        const auto workersJPEG =
            ImageDecoder::fromBytes(c.data, c.maxPixel, c.alpha, ImageDecoder::Work::workers)->jpeg(95);
        ASSERT_TRUE(hereJPEG && workersJPEG);
        const auto hereBack = ImageDecoder::fromBytes(*hereJPEG, 4096, ImageDecoder::Alpha::keep);
        const auto workersBack = ImageDecoder::fromBytes(*workersJPEG, 4096, ImageDecoder::Alpha::keep);
        ASSERT_TRUE(hereBack && workersBack);
        EXPECT_EQ(hereBack->width(), c.width);
        EXPECT_EQ(hereBack->height(), c.height);
        EXPECT_LE(largestDifference(rgba(*hereBack), rgba(*workersBack)), 24);  // two encoders, one quality
    }
}

}  // namespace
}  // namespace saylark
