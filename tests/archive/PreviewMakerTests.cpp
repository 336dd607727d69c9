/*
 * Checks preview making from end to end: the tests draw two-coloured images with libvips, pass
 * them to PreviewMaker, then decode the JPEG that comes back and probe its size, colours and
 * header bytes. The PreviewThumbnail tests work on single files, including ones that must be
 * refused. The PreviewMaker tests build archives in memory and check which attachments are tried,
 * what they are named and what progress is reported. Files live in a temporary directory made by
 * each test.
 */
#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r, g, b;
};

// Writes a w x h image whose left half is `left` and right half `right`
// (RGBA when alpha < 255), with an orientation tag when one is given.
void writeImage(const fs::path& path, int w, int h, Pixel left, Pixel right, int alpha = 255, int orientation = 0) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // without its image.
    ASSERT_TRUE(VipsRuntime::start());
    const int bands = alpha < 255 ? 4 : 3;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * bands);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel p = x < w / 2 ? left : right;
            unsigned char* px = &pixels[(static_cast<std::size_t>(y) * w + x) * bands];
            px[0] = static_cast<unsigned char>(p.r);
            px[1] = static_cast<unsigned char>(p.g);
            px[2] = static_cast<unsigned char>(p.b);
            if (bands == 4) px[3] = static_cast<unsigned char>(alpha);
        }
    }
    // The copying constructor gives the image its own bytes, so it does not depend on the local
    // vector.
    VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), w, h, bands, VIPS_FORMAT_UCHAR);
    ASSERT_NE(image, nullptr);
    // Only the tag is set; the pixels stay as drawn, so a reader has to do the turning.
    if (orientation != 0) vips_image_set_int(image, "orientation", orientation);
    // libvips picks the format from the path's extension. The nullptr ends its variable argument
    // list.
    ASSERT_EQ(vips_image_write_to_file(image, path.c_str(), nullptr), 0) << vips_error_buffer();
    g_object_unref(image);
}

struct Decoded {
    int width = 0, height = 0, bands = 0;
    std::string loader;
    std::vector<unsigned char> pixels;
    // Takes fractions from 0 to 1, so one probe fits any size: 0.1 across a width of 720 is 0.1 *
    // 719, column 71. It reads three bytes, so the image needs at least three bands.
    Pixel at(double fx, double fy) const {
        const int x = static_cast<int>(fx * (width - 1)), y = static_cast<int>(fy * (height - 1));
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * bands];
        return {p[0], p[1], p[2]};
    }
};

Decoded decode(const Bytes& jpeg) {
    Decoded d;
    VipsImage* image = vips_image_new_from_buffer(jpeg.data(), jpeg.size(), "", nullptr);
    // Bytes that libvips cannot open give width and height 0 and no loader name, which the size
    // checks then report.
    if (image == nullptr) return d;
    const char* loader = nullptr;
    // The string belongs to the image, so it is copied before the image is released.
    if (vips_image_get_string(image, "vips-loader", &loader) == 0) d.loader = loader;
    d.width = vips_image_get_width(image);
    d.height = vips_image_get_height(image);
    d.bands = vips_image_get_bands(image);
    std::size_t size = 0;
    // Opening reads little more than the header; the pixels are decoded here, so the JPEG bytes
    // must still be alive. The returned block belongs to the caller and is freed with g_free.
    void* memory = vips_image_write_to_memory(image, &size);
    d.pixels.assign(static_cast<unsigned char*>(memory), static_cast<unsigned char*>(memory) + size);
    g_free(memory);
    g_object_unref(image);
    return d;
}

// Compares channel by channel, because JPEG does not keep colours exactly. Against red, {210, 38,
// 25} differs by 10, 8 and 5 and passes; a difference of 13 in one channel fails.
bool near(Pixel a, Pixel b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The first value of the JPEG's first quantisation table (the luminance DC
// step): 9 for libjpeg's standard tables at qualities 71 to 74.
int dcQuantiser(const Bytes& jpeg) {
    // Starts after the two-byte start marker. From the 0xFF, the table's marker takes two bytes,
    // its length two and its precision and number one, so the first value is at offset 5.
    for (std::size_t i = 2; i + 5 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDB) return jpeg[i + 5];
    // No table was found; -1 cannot equal a real step.
    return -1;
}

bool hasMarker(const Bytes& jpeg, unsigned char marker) {
    // Walks the marker segments up to the start of the scan.
    std::size_t i = 2;
    // Four readable bytes are needed for a marker and its length. A byte other than 0xFF where a
    // marker should start ends the walk.
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        if (jpeg[i + 1] == marker) return true;
        // Compressed data follows the scan header and has no segment lengths to step over.
        if (jpeg[i + 1] == 0xDA) break;
        // The length is big-endian and counts its own two bytes but not the marker's. A length of
        // 00 43 is 67, so the next segment is 69 bytes on.
        i += 2 + (static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    return false;
}

// Red and blue differ by 190 in two channels, far beyond the tolerance of near, so a probe cannot
// mistake one for the other.
constexpr Pixel red{220, 30, 30}, blue{30, 40, 220}, white{255, 255, 255};

TEST(PreviewThumbnail, ShrinksToTheLongerSideKeepingProportionsAtQuality72WithoutMetadata) {
    test::TempDir dir;
    struct Row {
        int w, h, maxPixel;
        int expectedW, expectedH;
        const char* file;
    };
    // The longer side becomes maxPixel and the other follows in proportion: 4000 x 3000 at 720
    // scales by 0.18, giving 720 x 540.
    const Row rows[] = {
        {4000, 3000, 720, 720, 540, "landscape.jpg"}, {3000, 4000, 720, 540, 720, "portrait.jpg"},
        {1200, 1200, 100, 100, 100, "square.png"},    {2000, 500, 720, 720, 180, "wide.webp"},
        {300, 200, 720, 300, 200, "small.jpg"},  // never enlarged
        {640, 480, 720, 640, 480, "still.gif"},       {900, 600, 300, 300, 200, "scan.tif"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // Tag 1 means already upright, so it changes no expected size but gives this file metadata
        // that the preview must not carry. Making a std::string compares the text rather than two
        // pointers.
        writeImage(dir / row.file, row.w, row.h, red, blue, 255, row.file == std::string("landscape.jpg") ? 1 : 0);
        const auto jpeg = PreviewMaker::thumbnail((dir / row.file).string(), row.maxPixel);
        ASSERT_TRUE(jpeg.has_value());
        const Decoded d = decode(*jpeg);
        EXPECT_EQ(d.loader, "jpegload_buffer");
        EXPECT_EQ(d.width, row.expectedW);
        EXPECT_EQ(d.height, row.expectedH);
        // Probing at 0.1 and 0.9 keeps clear of the middle, where resizing and compression blend
        // the two colours.
        EXPECT_TRUE(near(d.at(0.1, 0.5), red));
        EXPECT_TRUE(near(d.at(0.9, 0.5), blue));
        // Quality 72 scales the standard tables by 200 - 2 * 72 = 56 percent, so the base step 16
        // becomes (16 * 56 + 50) / 100 = 9. Qualities 71 and 73 give 9 too, while 70 gives 10 and
        // 74 gives 8.
        EXPECT_EQ(dcQuantiser(*jpeg), 9);
        EXPECT_FALSE(hasMarker(*jpeg, 0xE1));  // no EXIF (and so no location) in a preview
    }
}

TEST(PreviewThumbnail, AppliesTheOrientationTag) {
    test::TempDir dir;
    // Stored 800 x 400, left half red, right half blue; each tag turns it
    // upright differently. Probed at the upright top-left, bottom-right and
    // top-right corners.
    struct Row {
        int orientation;
        int w, h;
        // Tags 1 and 6 agree at the first two corners, as do 3 and 8; the top right one tells them
        // apart.
        Pixel topLeft, bottomRight, topRight;
    };
    // Sizes are those after turning. Tags 6 and 8 make 800 x 400 into 400 x 800, which a limit of
    // 400 halves to 200 x 400.
    const Row rows[] = {
        {1, 400, 200, red, blue, blue},
        {3, 400, 200, blue, red, red},   // turned half round
        {6, 200, 400, red, blue, red},   // a quarter clockwise: the left half becomes the top
        {8, 200, 400, blue, red, blue},  // a quarter anticlockwise: the left half becomes the bottom
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.orientation);
        const fs::path file = dir / ("o" + std::to_string(row.orientation) + ".jpg");
        writeImage(file, 800, 400, red, blue, 255, row.orientation);
        const auto jpeg = PreviewMaker::thumbnail(file.string(), 400);
        ASSERT_TRUE(jpeg.has_value());
        const Decoded d = decode(*jpeg);
        EXPECT_EQ(d.width, row.w);
        EXPECT_EQ(d.height, row.h);
        EXPECT_TRUE(near(d.at(0.1, 0.1), row.topLeft));
        EXPECT_TRUE(near(d.at(0.9, 0.9), row.bottomRight));
        EXPECT_TRUE(near(d.at(0.9, 0.1), row.topRight));
    }
}

TEST(PreviewThumbnail, FlattensTransparencyOntoWhite) {
    test::TempDir dir;
    // With alpha 0 the stored red and blue must vanish entirely, leaving the white background.
    writeImage(dir / "clear.png", 200, 100, red, blue, 0);
    writeImage(dir / "half.png", 200, 100, red, blue, 128);
    const Decoded clear = decode(*PreviewMaker::thumbnail((dir / "clear.png").string(), 720));
    const Decoded half = decode(*PreviewMaker::thumbnail((dir / "half.png").string(), 720));
    EXPECT_EQ(clear.bands, 3);
    EXPECT_TRUE(near(clear.at(0.1, 0.5), white));
    EXPECT_TRUE(near(clear.at(0.9, 0.5), white));
    // Alpha 128 keeps about half of each colour: 220 * 128 / 255 + 127 is about 237, and 30 * 128
    // / 255 + 127 about 142.
    EXPECT_TRUE(near(half.at(0.1, 0.5), Pixel{237, 142, 142}, 16));  // red half over white
}

TEST(PreviewThumbnail, HeicStickersAreShrunkThroughHeif) {
    SAYLARK_REQUIRE_FIXTURE(stickers, "real/stickers");
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(stickers)) {
        if (entry.path().extension() != ".heic") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        const auto jpeg = PreviewMaker::thumbnail(entry.path().string(), 120);
        ASSERT_TRUE(jpeg.has_value());
        const Decoded d = decode(*jpeg);
        // Previews are never enlarged, so this holds only for stickers at least 120 pixels on
        // their longer side.
        EXPECT_EQ(std::max(d.width, d.height), 120);
        EXPECT_EQ(d.bands, 3);
    }
    // Without this, a folder holding no .heic file would pass with nothing checked.
    EXPECT_GT(seen, 0);
}

TEST(PreviewThumbnail, RefusesWhatIsNotARegularImageFile) {
    test::TempDir dir;
    writeImage(dir / "photo.jpg", 64, 48, red, blue);
    // Opening a pipe for reading blocks until a writer comes, so the file's kind must be known
    // before it is opened; otherwise this test would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    // A link has to be judged by its target: this one must be refused, while the link to the photo
    // must work.
    fs::create_symlink(dir / "pipe.jpg", dir / "link-to-pipe.jpg");
    fs::create_symlink(dir / "photo.jpg", dir / "link-to-photo.jpg");
    fs::create_directory(dir / "folder.jpg");
    // libvips can have loaders for CSV, SVG, matrix and PDF files, so being readable by libvips is
    // not enough to be accepted.
    std::ofstream(dir / "numbers.csv") << "1,2,3\n4,5,6\n7,8,9\n";
    std::ofstream(dir / "drawing.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect width="40" height="40" fill="red"/></svg>)";
    // The reverse case: an image extension on content that is no image.
    std::ofstream(dir / "note.jpg") << "just some text, named like a photo";
    std::ofstream(dir / "matrix.mat") << "2 2\n1 2\n3 4\n";
    std::ofstream(dir / "empty.png");
    {
        cairo_surface_t* pdf = cairo_pdf_surface_create((dir / "page.pdf").c_str(), 100, 100);
        cairo_t* cr = cairo_create(pdf);
        cairo_paint(cr);
        // The context holds a reference to the surface, so both must be released before the PDF is
        // complete on disk.
        cairo_destroy(cr);
        cairo_surface_destroy(pdf);
    }
    const auto photo = PreviewMaker::thumbnail((dir / "photo.jpg").string(), 720);
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(PreviewMaker::thumbnail((dir / "link-to-photo.jpg").string(), 720), photo);
    // The file is good here; the size limit of 0 alone must give nothing.
    EXPECT_FALSE(PreviewMaker::thumbnail((dir / "photo.jpg").string(), 0).has_value());

    const char* refused[] = {"pipe.jpg", "link-to-pipe.jpg", "folder.jpg", "numbers.csv", "drawing.svg",
                             "note.jpg", "matrix.mat",       "empty.png",  "page.pdf",    "absent.jpg"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PreviewMaker::thumbnail((dir / name).string(), 720).has_value());
    }
    // Neither is a regular file: /dev/zero never ends, and /dev/null is empty at once.
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(device);
        EXPECT_FALSE(PreviewMaker::thumbnail(device, 720).has_value());
    }
    EXPECT_FALSE(PreviewMaker::thumbnail("", 720).has_value());
}

// Listing the directory itself takes a descriptor, which is counted too. As that happens on each
// call, two counts can still be compared.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(PreviewThumbnail, KeepsNoFileOpenAfterwards) {
    test::TempDir dir;
    writeImage(dir / "a.jpg", 300, 200, red, blue);
    writeImage(dir / "b.png", 300, 200, red, blue, 100);
    std::ofstream(dir / "c.csv") << "1,2\n";
    ASSERT_TRUE(PreviewMaker::thumbnail((dir / "a.jpg").string(), 50).has_value());  // starts libvips
    // Counted after a first preview, so descriptors that libvips keeps for the life of the process
    // are in both counts.
    const std::size_t before = openDescriptors();
    // The size changes each round, from 50 to 89, so no request repeats an earlier one. The CSV
    // file covers the path where a file is turned down.
    for (int i = 0; i < 40; ++i)
        for (const char* name : {"a.jpg", "b.png", "c.csv"}) PreviewMaker::thumbnail((dir / name).string(), 50 + i);
    EXPECT_EQ(openDescriptors(), before);
}

// An archive of messages whose attachments are given as (kind, missing, path).
struct Spec {
    AttachmentKind kind;
    bool missing;
    // No path and an empty path are different cases: the first is no candidate, the second is
    // tried and fails.
    std::optional<std::string> path;
};

// Each message's id is its index. An empty inner list gives a message without attachments, which
// still takes up a position.
ThreadArchive archiveOf(const std::vector<std::vector<Spec>>& messages) {
    ThreadArchive archive;
    for (std::size_t m = 0; m < messages.size(); ++m) {
        Message message;
        message.id = static_cast<std::int64_t>(m);
        for (const auto& s : messages[m]) {
            Attachment a;
            a.kind = s.kind;
            a.missing = s.missing;
            a.path = s.path;
            message.attachments.push_back(a);
        }
        archive.messages.push_back(message);
    }
    return archive;
}

// Flattens in archive order. Messages without attachments add nothing, so an index here is not a
// message index.
std::vector<std::optional<std::string>> previewsOf(const ThreadArchive& archive) {
    std::vector<std::optional<std::string>> out;
    for (const auto& m : archive.messages)
        for (const auto& a : m.attachments) out.push_back(a.preview);
    return out;
}

TEST(PreviewMaker, PicksPhotosAndStickersOnThisMachineAndNamesThemByPosition) {
    test::TempDir dir;
    writeImage(dir / "a.jpg", 400, 300, red, blue);
    writeImage(dir / "s.png", 100, 100, red, blue, 200);
    const std::string a = (dir / "a.jpg").string(), s = (dir / "s.png").string();
    using K = AttachmentKind;
    ThreadArchive archive = archiveOf({
        {{K::video, false, a}, {K::image, true, a}, {K::image, false, std::nullopt}},  // none is a candidate
        {},
        {{K::image, false, a}, {K::image, false, ""}, {K::sticker, false, s}},  // the empty path is tried, fails
        {{K::document, false, a}, {K::image, false, "/no/such.jpg"}},
    });
    // Both of these attachments fail to give a preview, so the names set here must survive the
    // run.
    archive.messages[2].attachments[1].preview = "kept.jpg";
    archive.messages[3].attachments[1].preview = "old.jpg";

    // Pairs of message and attachment index. The empty message 1 still counts, so the next ones
    // start at 2, and the names follow: {2, 2} becomes p2-2.jpg.
    const std::vector<PreviewMaker::Position> expected = {{2, 0}, {2, 1}, {2, 2}, {3, 1}};
    EXPECT_EQ(PreviewMaker::candidates(archive), expected);

    std::vector<double> reports;
    const auto previews = PreviewMaker::makePreviews(archive, 720, 6000, [&](double f) { reports.push_back(f); });
    // Four candidates are tried and two fail; a failure leaves no entry and does not stop the
    // rest.
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(decode(previews.at("p2-0.jpg")).width, 400);
    EXPECT_EQ(decode(previews.at("p2-2.jpg")).width, 100);
    using P = std::optional<std::string>;
    EXPECT_EQ(previewsOf(archive),
              (std::vector<P>{P{}, P{}, P{}, P{"p2-0.jpg"}, P{"kept.jpg"}, P{"p2-2.jpg"}, P{}, P{"old.jpg"}}));
    EXPECT_EQ(reports, (std::vector<double>{0.0, 1.0}));
}

TEST(PreviewMaker, LimitAndProgressCountEveryCandidate) {
    test::TempDir dir;
    writeImage(dir / "a.jpg", 64, 64, red, blue);
    const std::string a = (dir / "a.jpg").string();
    struct Row {
        std::size_t candidates;
        int limit;
        std::size_t made;
        std::vector<double> reports;
    };
    // Progress is expected at candidates 0, 50 and 100, then a final 1.0. The fraction is of all
    // candidates, not of the limit: 120 with a limit of 60 reports 50 / 120, then 1.0. When
    // nothing is tried, because there are no candidates or the limit is 0 or less, only 1.0 comes.
    const Row rows[] = {
        {0, 6000, 0, {1.0}},
        {5, 2, 2, {0.0, 1.0}},
        {5, 0, 0, {1.0}},
        {5, -3, 0, {1.0}},
        {120, 120, 120, {0.0, 50 / 120.0, 100 / 120.0, 1.0}},
        {120, 60, 60, {0.0, 50 / 120.0, 1.0}},
        {51, 51, 51, {0.0, 50 / 51.0, 1.0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.candidates) + " candidates, limit " + std::to_string(row.limit));
        // One photo per message, so that the names say which were tried.
        ThreadArchive archive =
            archiveOf(std::vector<std::vector<Spec>>(row.candidates, {{AttachmentKind::image, false, a}}));
        std::vector<double> reports;
        const auto previews =
            PreviewMaker::makePreviews(archive, 32, row.limit, [&](double f) { reports.push_back(f); });
        EXPECT_EQ(previews.size(), row.made);
        for (std::size_t m = 0; m < row.candidates; ++m) {
            const auto& preview = archive.messages[m].attachments[0].preview;
            // The limit takes candidates from the front, so with 5 candidates and limit 2 only
            // messages 0 and 1 get a name.
            EXPECT_EQ(preview.has_value(), m < row.made) << m;
            if (m < row.made) {
                EXPECT_EQ(*preview, "p" + std::to_string(m) + "-0.jpg");
            }
        }
        // The doubles are compared exactly, so the reported values must come from the same
        // division as in the table.
        EXPECT_EQ(reports, row.reports);
    }
    // Without a callback nothing is reported and the previews are the same.
    ThreadArchive archive = archiveOf({{{AttachmentKind::image, false, a}}});
    EXPECT_EQ(PreviewMaker::makePreviews(archive, 32, 1).size(), 1u);
}

}  // namespace
}  // namespace saylark
