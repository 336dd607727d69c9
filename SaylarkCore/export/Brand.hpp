#pragma once
// The visual identity that the PDF export and the application share: nine
// colours, the PostScript names of the seven brand faces that the library
// carries as resources, their one-time registration, a font lookup with a
// fallback, the logo mark (a one-page PDF resource) and the wordmark.
//
// Text is laid out with Pango over cairo. The brand faces live in a private
// fontconfig configuration (see BrandFontSet.hpp), so a font is used through a
// font map made by makeFontMap(); the system's default font map does not know
// the brand faces.

#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "SaylarkCore/base/Hashing.hpp"
#include "SaylarkCore/export/GlyphLines.hpp"

typedef struct _PopplerPage PopplerPage;

namespace saylark::Brand {

// One colour, components from 0 to 1 in device RGB.
struct RGB {
    double r = 0;
    double g = 0;
    double b = 0;

    // From a 24-bit value 0xRRGGBB.
    static constexpr RGB fromHex(std::uint32_t hex) {
        return fromBytes((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
    }
    static constexpr RGB fromBytes(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return RGB{r / 255.0, g / 255.0, b / 255.0};
    }

    // Makes this colour, with the given alpha, the source of a cairo context.
    void setSource(cairo_t* cr, double alpha = 1.0) const { cairo_set_source_rgba(cr, r, g, b, alpha); }

    friend constexpr bool operator==(const RGB&, const RGB&) = default;
};

// The palette. Constant values, the same in every process.
inline constexpr RGB accent = RGB::fromBytes(0x3E, 0x68, 0xDE);
inline constexpr RGB accentLight = RGB::fromBytes(0x5B, 0x7C, 0xFA);
inline constexpr RGB ink = RGB::fromBytes(0x0B, 0x10, 0x20);
inline constexpr RGB inkSoft = RGB::fromBytes(0x46, 0x50, 0x6A);
inline constexpr RGB muted = RGB::fromBytes(0x6F, 0x78, 0x90);
inline constexpr RGB line = RGB::fromBytes(0xE1, 0xE6, 0xEF);
inline constexpr RGB paper = RGB::fromBytes(0xF2, 0xF4, 0xF9);
inline constexpr RGB night = RGB::fromBytes(0x07, 0x0A, 0x12);
inline constexpr RGB mint = RGB::fromBytes(0x34, 0xD3, 0x99);

// The PostScript names of the resource faces.
namespace FontName {
inline constexpr std::string_view regular = "Inter-Regular";
inline constexpr std::string_view medium = "Inter-Medium";
inline constexpr std::string_view semibold = "Inter-SemiBold";
inline constexpr std::string_view bold = "Inter-Bold";
inline constexpr std::string_view displayBold = "InterDisplay-Bold";
inline constexpr std::string_view wordmarkLight = "DMSans-Light";
inline constexpr std::string_view wordmarkBold = "DMSans-Bold";
inline constexpr std::string_view all[] = {regular, medium, semibold, bold, displayBold, wordmarkLight, wordmarkBold};
}  // namespace FontName

// Registers the ".ttf" files of the resource folder "BrandAssets/Fonts" for
// this process, once. True when the folder could be listed; every later call
// returns the first call's answer without doing anything. Thread-safe.
bool registerFonts();

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using FontMapPtr = std::unique_ptr<PangoFontMap, GObjectUnref>;

// A new Pango cairo font map over the brand's font configuration (the brand
// faces, the colour emoji face and the system's interface face). Font maps are
// not thread-safe: each thread that lays out text makes its own.
FontMapPtr makeFontMap();

// A face at a point size, as the lookup found it.
struct Font {
    std::string postScriptName;  // of the face actually used
    std::filesystem::path file;  // its file
    double size = 0;             // points
    // Selects this face at this absolute size in a font map of makeFontMap().
    std::shared_ptr<const PangoFontDescription> description;

    friend bool operator==(const Font& a, const Font& b) {
        return a.postScriptName == b.postScriptName && a.file == b.file && a.size == b.size;
    }
};

// The face with the given PostScript name at `size` points. When no face of
// that name is registered (the lookup would substitute another), the system's
// interface face at the same size; when even that is not available, the
// substitute. Registers the fonts first. Thread-safe.
Font font(std::string_view postScriptName, double size);

// The logo mark: the first page of a mark PDF, recorded once as cairo
// drawing operations so that drawing it again (on every page of a document)
// does not read the page again.
class MarkPage {
public:
    explicit MarkPage(std::shared_ptr<PopplerPage> page);

    // The page's size in points.
    double width() const { return width_; }
    double height() const { return height_; }

    // Draws the mark scaled uniformly to `height` points high, its top-left
    // corner at (x, y) in the context's user space, inside a saved and
    // restored graphics state. Vector content stays vector on a PDF surface.
    void draw(cairo_t* cr, double x, double y, double height) const;

private:
    std::shared_ptr<cairo_surface_t> drawing_;  // a recording surface of the page
    double width_ = 0;
    double height_ = 0;
};

// The mark for a dark (`dark` true) or light background: "maker-mark-on-dark"
// or "maker-mark-on-light" (".pdf") in the resource folder "BrandAssets".
// Nothing when the file is missing or cannot be read as a PDF.
std::optional<MarkPage> mark(bool dark);

// The wordmark: "say" in DMSans-Light in `ink`, then "lark" in DMSans-Bold
// in `accent`, one line, both at `size` points with kerning -0.1, laid out
// once for the target of `cr` (its font options and current matrix) with a
// font map of makeFontMap() owned by the calling thread, and drawn as often
// as needed, by one thread at a time.
class Wordmark {
public:
    Wordmark(cairo_t* cr, PangoFontMap* fontMap, double size);
    // Draws it with its baseline starting at (x, baseline) in the context's user space.
    void draw(cairo_t* cr, double x, double baseline) const;

private:
    PDFExporter::GlyphLines glyphs_;
};

// Draws the wordmark once: Wordmark(cr, fontMap, size).draw(cr, x, baseline).
void drawWordmark(cairo_t* cr, PangoFontMap* fontMap, double x, double baseline, double size);

}  // namespace saylark::Brand

template <>
struct std::hash<saylark::Brand::RGB> {
    std::size_t operator()(const saylark::Brand::RGB& c) const noexcept { return saylark::hashAll(c.r, c.g, c.b); }
};
