// Avatar pictures: sizes (shrunk to twice the asked size, never enlarged,
// cut to the centred square), turned upright, no metadata kept, and bytes
// that are no picture refused.
#include <gtest/gtest.h>
#include <vips/vips.h>

#include "SaylarkCore/platform/VipsRuntime.hpp"
#include "conversation/people/AvatarPicture.hpp"

namespace saylark::app {
namespace {

// A w x h JPEG, left half black and right half white, with an orientation
// tag and a GPS position when asked.
Bytes jpeg(int w, int h, int orientation = 0, bool gps = false) {
    EXPECT_TRUE(VipsRuntime::start());
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int b = 0; b < 3; ++b) pixels[(static_cast<std::size_t>(y) * w + x) * 3 + b] = x < w / 2 ? 0 : 255;
    VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), w, h, 3, VIPS_FORMAT_UCHAR);
    if (orientation) vips_image_set_int(image, "orientation", orientation);
    if (gps) vips_image_set_string(image, "exif-ifd3-GPSLatitudeRef", "N (N, ASCII, 2 components, 2 bytes)");
    void* buffer = nullptr;
    std::size_t length = 0;
    EXPECT_EQ(vips_jpegsave_buffer(image, &buffer, &length, "Q", 95, nullptr), 0);
    g_object_unref(image);
    Bytes out(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
    g_free(buffer);
    return out;
}

struct Read {
    int width = 0, height = 0;
    bool exif = false;
    double leftBrightness = 0, rightBrightness = 0, topBrightness = 0;
};

Read read(const Bytes& bytes) {
    Read r;
    VipsImage* image = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
    if (!image) return r;
    r.width = vips_image_get_width(image);
    r.height = vips_image_get_height(image);
    r.exif = vips_image_get_typeof(image, VIPS_META_EXIF_NAME) != 0;
    double v = 0;
    VipsImage* strip = nullptr;
    vips_crop(image, &strip, 0, 0, r.width / 4, r.height, nullptr);
    vips_avg(strip, &v, nullptr);
    r.leftBrightness = v;
    g_object_unref(strip);
    vips_crop(image, &strip, r.width * 3 / 4, 0, r.width / 4, r.height, nullptr);
    vips_avg(strip, &v, nullptr);
    r.rightBrightness = v;
    g_object_unref(strip);
    vips_crop(image, &strip, 0, 0, r.width, r.height / 4, nullptr);
    vips_avg(strip, &v, nullptr);
    r.topBrightness = v;
    g_object_unref(strip);
    g_object_unref(image);
    return r;
}

TEST(AvatarPicture, ShrinksToTwiceTheSizeAndCutsTheCentredSquare) {
    const struct {
        int w, h, side;
    } cases[] = {{2000, 2000, 1024}, {3000, 2000, 683}, {300, 200, 200}, {200, 300, 200}};
    for (const auto& c : cases) {
        const auto avatar = makeAvatarJPEG(jpeg(c.w, c.h), avatarRequestSize);
        ASSERT_TRUE(avatar) << c.w << "x" << c.h;
        const Read r = read(*avatar);
        EXPECT_EQ(r.width, c.side) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.side) << c.w << "x" << c.h;
        // The centred square of a picture wider than high keeps both halves.
        if (c.w > c.h) {
            EXPECT_LT(r.leftBrightness, 30);
            EXPECT_GT(r.rightBrightness, 225);
        }
    }
}

TEST(AvatarPicture, TurnsUprightAndKeepsNoMetadata) {
    // Orientation 6: the stored picture is turned a quarter clockwise to be
    // seen, so its black left half ends up at the top.
    const Bytes tagged = jpeg(400, 400, 6, true);
    ASSERT_TRUE(read(tagged).exif);
    const Read turned = read(*makeAvatarJPEG(tagged, avatarRequestSize));
    EXPECT_LT(turned.topBrightness, 140);
    EXPECT_GT(turned.leftBrightness, 100);
    EXPECT_LT(turned.leftBrightness, 160);
    EXPECT_FALSE(turned.exif);
}

TEST(AvatarPicture, BytesThatAreNoPictureGiveNothing) {
    EXPECT_FALSE(makeAvatarJPEG(Bytes{'n', 'o', 't'}, avatarRequestSize));
    EXPECT_FALSE(makeAvatarJPEG(Bytes{}, avatarRequestSize));
    EXPECT_FALSE(makeAvatarJPEG(jpeg(10, 10), 0));
}

}  // namespace
}  // namespace saylark::app
