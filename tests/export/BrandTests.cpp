/*
 * Checks the fonts, the maker's mark and the wordmark by drawing them and inspecting the result.
 * The font tests compare the face a lookup promises with the faces Pango really uses, both for the
 * bundled fonts and for sets with faces missing. The drawing tests paint on small Cairo image
 * surfaces and read single pixels back, which needs the surface flushed first. One test points the
 * resource folder elsewhere through an environment variable, and another draws from several
 * threads, each with its own font map.
 */
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <poppler.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "SaylarkCore/export/Brand.hpp"
#include "SaylarkCore/export/BrandFontSet.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the pattern lacks the property. The text belongs to the pattern, so
// it is copied into the returned string and stays usable after the pattern is destroyed.
std::string patternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) return {};
    return reinterpret_cast<const char*>(value);
}

// The PostScript names of the faces that Pango actually draws `text` with.
std::vector<std::string> facesDrawn(PangoFontMap* fontMap, const Brand::Font& font, const char* text) {
    PangoContext* context = pango_font_map_create_context(fontMap);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font.description.get());
    pango_layout_set_text(layout, text, -1);
    std::vector<std::string> faces;
    // Walks the layout run by run. Pango starts a new run wherever the font changes, so text drawn
    // in one face gives one name and mixed text gives the names in order.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // A null run marks the end of a line. In a do-while loop, continue goes to the condition,
        // so the iterator still moves on.
        if (run == nullptr) continue;
        faces.push_back(
            patternString(pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font)), FC_POSTSCRIPT_NAME));
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    g_object_unref(context);
    return faces;
}

// The face the system's own fontconfig configuration gives for "sans-serif".
std::string systemInterfaceFace() {
    // Loads a separate configuration and does not make it the current one, so the answer is not
    // affected by the brand fonts. The caller owns it and must destroy it.
    FcConfig* system = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    // Both substitutions have to come before FcFontMatch, which expects a pattern already filled
    // in by the configuration's rules and the defaults.
    FcConfigSubstitute(system, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(system, pattern, &result);
    std::string name = match ? patternString(match, FC_POSTSCRIPT_NAME) : "";
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(system);
    return name;
}

bool isBrandFace(const std::string& name) {
    for (auto face : Brand::FontName::all)
        if (face == name) return true;
    return false;
}

// Sets SAYLARK_RESOURCES for the life of the value.
class ResourcesOverride {
public:
    // The variable belongs to the whole process, and the destructor removes it without putting
    // back an earlier value, so two overrides must not overlap.
    explicit ResourcesOverride(const fs::path& dir) { setenv("SAYLARK_RESOURCES", dir.c_str(), 1); }
    ~ResourcesOverride() { unsetenv("SAYLARK_RESOURCES"); }
};

// Each brand face must resolve to its own file and also be the one that draws. Checking the
// description alone would miss a silent substitution by fontconfig.
TEST(BrandFonts, EveryFaceResolvesByPostScriptNameToOurFileAndDrawsWithIt) {
    EXPECT_TRUE(Brand::registerFonts());
    EXPECT_TRUE(Brand::registerFonts());  // a second call answers the same
    const fs::path fonts = ResourcePaths::brandAssets() / "Fonts";
    Brand::FontMapPtr fontMap = Brand::makeFontMap();
    for (std::string_view name : Brand::FontName::all) {
        SCOPED_TRACE(std::string(name));
        const Brand::Font font = Brand::font(name, 9.5);
        EXPECT_EQ(font.postScriptName, name);
        ASSERT_FALSE(font.file.empty());
        // Compares the files themselves, not the spelling of their paths.
        EXPECT_TRUE(fs::equivalent(font.file, fonts / (std::string(name) + ".ttf")));
        EXPECT_EQ(font.size, 9.5);
        // An absolute size is in device units, so the resolution of the font map does not scale
        // it. The value is stored in Pango units: 9.5 * 1024 = 9728.
        EXPECT_TRUE(pango_font_description_get_size_is_absolute(font.description.get()));
        EXPECT_EQ(pango_font_description_get_size(font.description.get()), static_cast<int>(9.5 * PANGO_SCALE));
        EXPECT_EQ(facesDrawn(fontMap.get(), font, "Conversation 2024"), std::vector<std::string>{std::string(name)});
    }
}

// The emoji splits the text into three runs, and the text after it must return to the brand face.
TEST(BrandFonts, EmojiInTextDrawWithTheColourEmojiFace) {
    Brand::FontMapPtr fontMap = Brand::makeFontMap();
    const auto faces =
        facesDrawn(fontMap.get(), Brand::font(Brand::FontName::regular, 10.5), "Hi \xF0\x9F\x8E\x89 there");
    EXPECT_EQ(faces, (std::vector<std::string>{"Inter-Regular", "NotoColorEmoji", "Inter-Regular"}));
}

TEST(BrandFonts, AFaceThatIsNotRegisteredFallsBackToTheInterfaceFace) {
    const std::string interface = systemInterfaceFace();
    // Without a name for the interface face, or with a brand face in its place, a fallback could
    // not be told from a successful lookup, so the test stops here.
    ASSERT_FALSE(interface.empty());
    ASSERT_FALSE(isBrandFace(interface));

    const fs::path ours = ResourcePaths::brandAssets() / "Fonts";
    test::TempDir dir;
    fs::copy_file(ours / "Inter-Regular.ttf", dir / "Inter-Regular.ttf");
    fs::copy_file(ours / "Inter-Bold.ttf", dir / "Inter-Bold.TTF");      // upper-case extension: skipped
    fs::copy_file(ours / "Inter-Medium.ttf", dir / "Inter-Medium.otf");  // other extension: skipped
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // font set reads the folder.
    std::ofstream(dir / "DMSans-Bold.ttf") << "not a font";              // unreadable: skipped
    fs::create_directory(dir / "InterDisplay-Bold.ttf");                 // a folder: skipped

    // Built only after the folder is complete. Of its five entries just one is usable, and that is
    // enough for the set to count as registered.
    const Brand::FontSet partial(dir.path());
    const Brand::FontSet absent(dir / "no-such-folder");
    EXPECT_TRUE(partial.registered());
    EXPECT_EQ(partial.files(), std::vector<fs::path>{dir / "Inter-Regular.ttf"});
    EXPECT_FALSE(absent.registered());
    EXPECT_TRUE(absent.files().empty());

    // The row refers to its font set and does not copy it, so both sets must outlive the table.
    struct Row {
        const Brand::FontSet& set;
        std::string_view name;
        std::string expected;
    };
    const Row rows[] = {
        {partial, Brand::FontName::regular, "Inter-Regular"},
        // Fontconfig would substitute Inter-Regular for these; the lookup
        // takes the interface face instead.
        {partial, Brand::FontName::bold, interface},
        {partial, Brand::FontName::medium, interface},
        {partial, Brand::FontName::wordmarkBold, interface},
        {partial, Brand::FontName::displayBold, interface},
        {partial, "NoSuchFace-Regular", interface},
        {absent, Brand::FontName::regular, interface},
        {absent, Brand::FontName::wordmarkLight, interface},
        {absent, "", interface},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name));
        const Brand::Font font = row.set.font(row.name, 13);
        EXPECT_EQ(font.postScriptName, row.expected);
        EXPECT_EQ(font.size, 13);
        EXPECT_EQ(pango_font_description_get_size(font.description.get()), 13 * PANGO_SCALE);
        // The font map comes from the same set as the font. This checks that the fallback face can
        // really be drawn with it, not only that it is named.
        Brand::FontMapPtr fontMap = row.set.makeFontMap();
        EXPECT_EQ(facesDrawn(fontMap.get(), font, "abc"), std::vector<std::string>{row.expected});
    }
    // The process-wide lookup falls back the same way.
    EXPECT_EQ(Brand::font("NoSuchFace-Regular", 8).postScriptName, interface);
}

// The file is opened with Poppler directly to count its pages, and then through Brand::mark to
// draw it. The two rows differ in the colour expected at the edge of the square.
TEST(BrandMark, BothMarksAreOnePageVectorPdfsThatDrawScaled) {
    struct Row {
        bool dark;
        const char* file;
        Brand::RGB square;
    };
    const Row rows[] = {
        {false, "maker-mark-on-light.pdf", Brand::accent},
        {true, "maker-mark-on-dark.pdf", Brand::RGB::fromHex(0xF5F7FC)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path path = ResourcePaths::brandAssets() / row.file;
        // Poppler opens documents by URI, and GLib makes one only from an absolute path. The
        // caller frees the string.
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, nullptr);
        g_free(uri);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(poppler_document_get_n_pages(document), 1);
        g_object_unref(document);

        const std::optional<Brand::MarkPage> mark = Brand::mark(row.dark);
        ASSERT_TRUE(mark.has_value());
        ASSERT_GT(mark->height(), 0);
        EXPECT_EQ(mark->width(), mark->height());

        // Drawn 40 pixels high at (10, 20): the square's edge colour just inside
        // its left edge, nothing outside the box.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 80);
        cairo_t* cr = cairo_create(surface);
        // The mark is square, so at height 40 it covers x from 10 to 50 and y from 20 to 60. The
        // pixels read below at x 11 and 48 lie inside, while x 5, x 55 and y 65 lie outside.
        mark->draw(cr, 10, 20, 40);
        cairo_destroy(cr);
        // Pending drawing must be finished before the pixel memory is read.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels. In
        // this format the top byte is alpha, and an untouched pixel is 0.
        auto pixel = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]; };
        // Adding 0.5 rounds to the nearest byte, so a colour made from hex bytes comes back
        // exactly.
        auto byte = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
        const std::uint32_t square =
            0xFF000000u | byte(row.square.r) << 16 | byte(row.square.g) << 8 | byte(row.square.b);
        EXPECT_EQ(pixel(11, 40), square);
        EXPECT_EQ(pixel(48, 40), square);
        EXPECT_EQ(pixel(5, 40), 0u);
        EXPECT_EQ(pixel(55, 40), 0u);
        EXPECT_EQ(pixel(30, 65), 0u);
        cairo_surface_destroy(surface);
    }
}

// Covers a file that is not a readable PDF, a folder in the place of a file, and a resource folder
// that does not exist. Each must give no mark instead of an error.
TEST(BrandMark, AMissingOrUnreadableMarkGivesNone) {
    test::TempDir dir;
    fs::create_directories(dir / "BrandAssets");
    std::ofstream(dir / "BrandAssets" / "maker-mark-on-light.pdf") << "%PDF-1.5 broken";
    fs::create_directory(dir / "BrandAssets" / "maker-mark-on-dark.pdf");
    {
        ResourcesOverride override(dir.path());
        EXPECT_FALSE(Brand::mark(false).has_value());
        EXPECT_FALSE(Brand::mark(true).has_value());
    }
    {
        ResourcesOverride override(dir / "nowhere");
        EXPECT_FALSE(Brand::mark(false).has_value());
    }
    // The overrides have ended with their blocks, so the real mark must be found again. This fails
    // if an earlier miss was remembered.
    EXPECT_TRUE(Brand::mark(false).has_value());
}

TEST(BrandWordmark, DrawsSayInInkThenLarkInAccentOnTheBaseline) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 60);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    Brand::FontMapPtr fontMap = Brand::makeFontMap();
    // The start is x 10, the baseline is y 40 and the size is 30; the limits at the end of the
    // test follow from these.
    Brand::drawWordmark(cr, fontMap.get(), 10, 40, 30);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    // Columns holding ink and accent pixels, and the rows any text reaches.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Each start value lies outside the 200 by 60 image, so a colour that never appears is caught
    // by the ASSERT lines and not taken for a position.
    int lastInk = -1, firstAccent = 1000, lowest = -1, leftmost = 1000;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            // The top byte of an RGB24 pixel is unused and undefined, so it is masked off before
            // comparing.
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
            // Ink and accent must match exactly, which leaves out the blended pixels at the edges
            // of the glyphs. The outer limits below count any pixel that is not white, blended
            // ones included.
            if (p == 0x0B1020) lastInk = std::max(lastInk, x);
            if (p == 0x3E68DE) firstAccent = std::min(firstAccent, x);
            if (p != 0xFFFFFF) {
                leftmost = std::min(leftmost, x);
                // Only the columns left of 40 count, because the y that follows reaches below the
                // baseline.
                if (x < 40) lowest = std::max(lowest, y);  // "sa" has no descender
            }
        }
    }
    cairo_surface_destroy(surface);
    ASSERT_GE(lastInk, 0);
    ASSERT_LT(firstAccent, 1000);
    EXPECT_LT(lastInk, firstAccent);  // "say" before "lark", no overlap
    // The glyph may start a few pixels to the right of x 10 because of the space a font leaves
    // beside a letter.
    EXPECT_GE(leftmost, 10);
    EXPECT_LE(leftmost, 13);
    EXPECT_GE(lowest, 38);  // glyphs sit on the baseline at y 40
    EXPECT_LE(lowest, 40);
}

TEST(BrandWordmark, ThreadsDrawAtOnceWithTheirOwnFontMaps) {
    // Each thread looks fonts up and draws with a font map of its own; the
    // shared font configuration is only read.
    std::vector<int> inked(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < inked.size(); ++t) {
        // The index is captured by value because the loop changes it. Each thread writes only its
        // own element of inked, so no lock is needed.
        threads.emplace_back([&inked, t] {
            Brand::FontMapPtr fontMap = Brand::makeFontMap();
            for (int i = 0; i < 10; ++i) {
                cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 40);
                cairo_t* cr = cairo_create(surface);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_paint(cr);
                // The size grows from 20 to 29, so the rounds do not all ask for the same font.
                Brand::drawWordmark(cr, fontMap.get(), 4, 30, 20 + i);
                cairo_destroy(cr);
                cairo_surface_flush(surface);
                const auto* data = cairo_image_surface_get_data(surface);
                const int stride = cairo_image_surface_get_stride(surface);
                bool any = false;
                for (int y = 0; y < 40 && !any; ++y)
                    for (int x = 0; x < 120 && !any; ++x)
                        any = (reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF) == 0x3E68DE;
                // Adds 1 when the round left at least one pure accent pixel, so a thread that
                // always drew ends at 10.
                inked[t] += any;
                cairo_surface_destroy(surface);
            }
        });
    }
    // All threads must finish before the counts are read and before inked goes out of scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(inked, std::vector<int>(4, 10));
}

// The highest byte is red and the lowest is blue, each divided by 255: 0x3E is 62, 0x68 is 104 and
// 0xDE is 222. Equality with the accent colour also requires equal hashes.
TEST(BrandRGB, FromHexSplitsTheBytes) {
    const Brand::RGB c = Brand::RGB::fromHex(0x3E68DE);
    EXPECT_DOUBLE_EQ(c.r, 0x3E / 255.0);
    EXPECT_DOUBLE_EQ(c.g, 0x68 / 255.0);
    EXPECT_DOUBLE_EQ(c.b, 0xDE / 255.0);
    EXPECT_EQ(c, Brand::accent);
    EXPECT_EQ(std::hash<Brand::RGB>{}(c), std::hash<Brand::RGB>{}(Brand::accent));
}

}  // namespace
}  // namespace saylark
