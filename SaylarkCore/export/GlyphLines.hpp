#pragma once
// Lines of text laid out by Pango, kept in the form that drawing needs: for
// each run its cairo font, its colour, its glyphs at their positions and the
// characters they stand for (so a PDF maps its glyphs back to the same text).
// Drawing them is a few cairo calls a run: no shaping, no Pango renderer, and
// no Pango layout kept alive.
//
// Thread contract: lines are added on one thread; once made, the lines may be
// drawn by any one thread at a time (cairo's fonts are thread-safe). A line
// Pango would draw with a box for a missing glyph keeps its Pango layout and
// is drawn through Pango: then the thread that draws it must be the only one
// using the layout's font map at that time.

#include <cairo.h>
#include <pango/pango.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace saylark::PDFExporter {

class GlyphLines {
public:
    // Appends a line of `layout`.
    void add(const std::shared_ptr<PangoLayout>& layout, PangoLayoutLine* line);
    std::size_t size() const { return lines_.size(); }
    // Whether line `index` is drawn through Pango from the layout it keeps.
    bool keepsLayout(std::size_t index) const { return lines_[index].layout != nullptr; }
    // Makes room, at once, for lines whose texts come to `bytes` more bytes
    // of UTF-8 in `characters` characters (a glyph and a cluster a character,
    // bar rare scripts): a run of blocks laid out into one store then costs
    // an allocation a list and a call into the kernel for its pages, rather
    // than a copy at every doubling and a trap at every fresh page (on a
    // virtual machine, a large part of the layout's time).
    void reserve(std::size_t bytes, std::size_t characters);
    // Frees what was reserved beyond what the lines hold, where that is more
    // than an eighth of a list: a smaller rest is not worth a copy.
    void shrinkToFit();

    // Draws line `index` with its baseline starting at (x, baseline), cairo
    // user space, as pango_cairo_show_layout_line would. Leaves the context's
    // source and font set to those of the line's last run.
    void draw(cairo_t* cr, std::size_t index, double x, double baseline) const;

private:
    struct Glyph {
        std::uint32_t index = 0;
        std::int32_t x = 0;  // Pango units from the run's origin
        std::int32_t y = 0;  // Pango units below the baseline
    };
    struct Run {
        std::uint16_t font = 0;                 // into fonts_
        std::array<std::uint16_t, 3> colour{};  // 0 to 65535, as Pango keeps it
        bool backward = false;                  // right to left: clusters run backwards
        std::int32_t x = 0;                     // Pango units from the line's origin
        std::int32_t y = 0;                     // Pango units below the baseline
        std::uint32_t firstGlyph = 0, glyphCount = 0;
        std::uint32_t firstCluster = 0, clusterCount = 0;
        std::uint32_t textStart = 0, textLength = 0;
    };
    struct Line {
        std::uint32_t firstRun = 0, runCount = 0;
        std::shared_ptr<PangoLayout> layout;  // only for a line drawn through Pango
        int layoutLine = 0;
    };

    bool addRun(PangoGlyphItem* run, const char* layoutText, std::int32_t x);
    std::uint16_t fontIndex(cairo_scaled_font_t* font);
    void drawRun(cairo_t* cr, const Run& run, double x, double baseline) const;

    std::vector<std::shared_ptr<cairo_scaled_font_t>> fonts_;
    std::vector<Line> lines_;
    std::vector<Run> runs_;
    std::vector<Glyph> glyphs_;
    std::vector<cairo_text_cluster_t> clusters_;
    std::vector<char> text_;
};

}  // namespace saylark::PDFExporter
