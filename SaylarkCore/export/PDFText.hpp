#pragma once
// Styled text for the PDF pages: paragraphs of runs, laid out once at a width
// with Pango, then measured, split by lines and drawn line by line.
//
// Each line of a paragraph is exactly its paragraph's line height; a
// paragraph's spacing before stands above its first line and its spacing after
// below its last. A laid-out text is a column of such lines, so a part of it
// is a range of lines.

#include <cairo.h>
#include <pango/pango.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/export/Brand.hpp"
#include "SaylarkCore/export/GlyphLines.hpp"

namespace saylark::PDFExporter {

class ShapedParagraphs;

// The attributes of one run of text.
struct TextStyle {
    std::string_view font;  // PostScript name, looked up with the brand's fallback
    double size = 10;       // points
    Brand::RGB colour;
    std::optional<double> lineHeight;  // points; size x 1.35 when absent
    double spacingAfter = 0;
    double spacingBefore = 0;
    double kerning = 0;  // extra space between characters, points

    double effectiveLineHeight() const { return lineHeight.value_or(size * 1.35); }
};

struct Run {
    std::string text;
    TextStyle style;
};

// A paragraph takes its line height and spacings from its first run.
struct Paragraph {
    std::vector<Run> runs;
};

using StyledText = std::vector<Paragraph>;

// The font map and Pango context of one thread's PDF work. Texts laid out
// with one typesetter are used by one thread at a time: a worker lays them
// out, and once it has finished with the typesetter another thread may draw
// them.
class Typesetter {
public:
    Typesetter();
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    PangoFontMap* fontMap() const { return fontMap_.get(); }
    PangoContext* context() const { return context_; }

    // The typographic width of a single line of text, in points.
    double width(const Run& run) const;
    // Draws a single line with its baseline starting at (x, baseline), cairo user space.
    void drawLine(cairo_t* cr, const Run& run, double x, double baseline) const;

private:
    Brand::FontMapPtr fontMap_;
    PangoContext* context_ = nullptr;
};

// Calls job(typesetter, i) for every i in [0, count) on all processors, each
// worker with a typesetter of its own; once `stop` is requested, the calls not
// yet begun are skipped. Returns when every call has returned. What the calls
// lay out keeps its fonts alive after the typesetters are gone.
void forEachOnWorkers(std::size_t count, const std::stop_token& stop,
                      const std::function<void(const Typesetter&, std::size_t)>& job);

// A single line of one run laid out once, to be measured and drawn as often
// as needed (a page's running header on every page). Drawn by one thread at
// a time once laid out.
class LaidLine {
public:
    LaidLine(const Typesetter& typesetter, const Run& run);

    // The typographic width, in points.
    double width() const;
    // Draws the line with its baseline starting at (x, baseline), cairo user space.
    void draw(cairo_t* cr, double x, double baseline) const;

private:
    GlyphLines glyphs_;
    double width_ = 0;
};

// A styled text laid out at a width, kept as glyph runs: once laid out, any
// one thread at a time may draw it.
class LaidText {
public:
    // Keeps its glyph runs in a store of its own.
    LaidText(const Typesetter& typesetter, const StyledText& text, double width);
    // Appends its glyph runs to `store`, which the texts laid out together
    // share: a run of blocks then holds a few large allocations rather than
    // several small ones a text. The store is only added to while they are
    // laid out, on that one thread. With `shared`, a paragraph laid out
    // before (by any worker) is taken from it rather than laid out again, and
    // a paragraph laid out here is offered to it; the text is then drawn only
    // once every worker using `shared` is done.
    LaidText(const Typesetter& typesetter, const StyledText& text, double width, std::shared_ptr<GlyphLines> store,
             ShapedParagraphs* shared = nullptr);

    std::size_t lineCount() const { return lines_.size(); }
    // The height of the whole text.
    double height() const { return heightOf(0, lines_.size()); }
    // The height of `count` lines from line `first`, with the spacings that fall inside.
    double heightOf(std::size_t first, std::size_t count) const;
    // How many lines from `first` fit into `height`; at least one while lines remain.
    std::size_t linesFitting(std::size_t first, double height) const;

    // Draws `count` lines from `first` with the top of the first at `top`
    // (cairo user space, y downwards). Returns the baselines of the first and
    // the last line drawn, or nothing when no line was drawn.
    std::optional<std::pair<double, double>> draw(cairo_t* cr, std::size_t first, std::size_t count, double x,
                                                  double top) const;

private:
    struct Line {
        double before = 0;  // spacing above, first line of a paragraph only
        double height = 0;
        double after = 0;             // spacing below, last line of a paragraph only
        double baseline = 0;          // from the line's top
        std::uint32_t glyphLine = 0;  // in stores_[store]
        std::uint32_t store = 0;
    };
    void layOut(const Typesetter& typesetter, const Paragraph& paragraph, double width, GlyphLines& store);
    bool reuse(const ShapedParagraphs& shared, const std::string& key, double lineHeight);
    void offer(ShapedParagraphs& shared, const std::string& key, std::size_t firstLine);

    std::vector<Line> lines_;
    // Where the lines' glyphs are: first the store this text adds to, then
    // those of the paragraphs it reuses.
    std::vector<std::shared_ptr<const GlyphLines>> stores_;
};

// A Pango layout of one paragraph at `width` (or unwrapped when width <= 0).
std::shared_ptr<PangoLayout> makeLayout(PangoContext* context, const Paragraph& paragraph, double width);

}  // namespace saylark::PDFExporter
