// The previews of a few made photos are, byte for byte, the previews the
// program has always made of them: making them in parallel, or decoding at a
// reduced size, must not change a stored preview. The table holds each
// preview's size and FNV-1a hash as the one-at-a-time maker gave them.

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

std::uint64_t fnv1a(const Bytes& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ULL;
    return hash;
}

// A photo-like picture: colour ramps with a fixed pseudo-random grain, so the
// encoder has detail to keep and the file is the same on every run.
struct Made {
    const char* name;
    int width, height, bands;
    int orientation;  // 0: no tag
};

void writePhoto(const fs::path& path, const Made& made) {
    ASSERT_TRUE(VipsRuntime::start());
    std::vector<unsigned char> pixels(static_cast<std::size_t>(made.width) * made.height * made.bands);
    std::uint32_t grain = 12345;
    for (int y = 0; y < made.height; ++y) {
        for (int x = 0; x < made.width; ++x) {
            unsigned char* px = &pixels[(static_cast<std::size_t>(y) * made.width + x) * made.bands];
            for (int b = 0; b < made.bands; ++b) {
                grain = grain * 1664525u + 1013904223u;
                const int ramp = b == 0 ? x * 255 / made.width : b == 1 ? y * 255 / made.height : (x + y) % 256;
                px[b] = static_cast<unsigned char>(std::clamp(ramp + int(grain >> 28) - 8, 0, 255));
            }
            if (made.bands == 4) px[3] = static_cast<unsigned char>(x < made.width / 3 ? 0 : 255);
        }
    }
    VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), made.width, made.height,
                                                       made.bands, VIPS_FORMAT_UCHAR);
    ASSERT_NE(image, nullptr);
    if (made.bands <= 2) image->Type = VIPS_INTERPRETATION_B_W;
    if (made.orientation != 0) vips_image_set_int(image, "orientation", made.orientation);
    ASSERT_EQ(vips_image_write_to_file(image, path.c_str(), nullptr), 0) << vips_error_buffer();
    g_object_unref(image);
}

struct Expected {
    std::size_t size;
    std::uint64_t hash;
};

TEST(PreviewBytes, MadePhotosGiveTheirKnownPreviews) {
    const Made photos[] = {
        {"camera.jpg", 3200, 2400, 3, 0},   // shrunk on load by a power of two, then resized
        {"rotated.jpg", 2000, 1500, 3, 6},  // stored sideways
        {"cutout.png", 1000, 800, 4, 0},    // transparency flattened onto white
        {"grey.png", 900, 1300, 1, 0},     {"small.jpg", 500, 300, 3, 0},  // kept at its size
        {"banner.webp", 1800, 400, 3, 0},
    };
    const Expected expected[] = {
        {38391, 0x81d3e070614ce32dULL}, {32112, 0x47a55ce6762220e1ULL}, {22251, 0x19a4079e00bb49dbULL},
        {18074, 0xf9ae28e450a22629ULL}, {13759, 0x49acf643f0d40514ULL}, {9403, 0x01a0225170b5c12bULL},
    };
    test::TempDir dir;
    ThreadArchive archive;
    for (const Made& made : photos) {
        writePhoto(dir / made.name, made);
        Message message;
        message.id = std::int64_t(archive.messages.size());
        // Each photo twice in its message: equal inputs give equal bytes.
        for (int copy = 0; copy < 2; ++copy)
            message.attachments.push_back(Attachment{.kind = AttachmentKind::image, .path = (dir / made.name).string()});
        archive.messages.push_back(message);
    }
    const auto previews = PreviewMaker::makePreviews(archive, PreviewMaker::defaultMaxPixel, PreviewMaker::defaultLimit);
    ASSERT_EQ(previews.size(), 2 * std::size(photos));
    for (std::size_t i = 0; i < std::size(photos); ++i) {
        SCOPED_TRACE(photos[i].name);
        const Bytes& first = previews.at("p" + std::to_string(i) + "-0.jpg");
        EXPECT_EQ(previews.at("p" + std::to_string(i) + "-1.jpg"), first);
        EXPECT_EQ(first.size(), expected[i].size);
        EXPECT_EQ(fnv1a(first), expected[i].hash) << std::hex << "0x" << fnv1a(first);
        // The one-file path gives the same bytes.
        EXPECT_EQ(PreviewMaker::thumbnail((dir / photos[i].name).string(), PreviewMaker::defaultMaxPixel), first);
    }
}

}  // namespace
}  // namespace saylark
