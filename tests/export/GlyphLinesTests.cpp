// Lines drawn from their prepared glyph runs make the same PDF, byte for
// byte, as Pango drawing the same lines itself: the same glyphs at the same
// positions, with the same colours and the same text behind them.

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <functional>
#include <string>
#include <vector>

#include "SaylarkCore/export/PDFExporter.hpp"
#include "support/OnePagePDF.hpp"

namespace saylark {
namespace {

using namespace PDFExporter;

Run run(std::string text, TextStyle style) { return Run{std::move(text), style}; }

// A day header with a fixed kerning, so that letter spacing is covered whatever the style itself
// uses.
TextStyle spaced() {
    TextStyle s = Styles::dayHeader();
    s.kerning = 1.4;
    return s;
}

// One paragraph to draw both ways, with the width to wrap it at and whether its lines are expected
// to fall back to Pango.
struct Case {
    const char* name;
    Paragraph paragraph;
    double width;       // <= 0: one unwrapped line
    bool missingGlyph;  // a box for it: the line is left to Pango
};

const std::vector<Case>& cases() {
    // Built at the first call and kept, so the returned reference stays valid.
    static const std::vector<Case> all = {
        {"plain", {{run("Dinner at eight, then the late train home.", Styles::body(true))}}, kTextWidth, false},
        {"two runs",
         {{run("Maria José", Styles::senderName(false)), run("   9:14 PM · SMS", Styles::details())}},
         0,
         false},
        {"letter-spaced", {{run("MONDAY, JULY 5, 2021", spaced())}}, kTextWidth, false},
        {"ligatures and accents", {{run("office affluent café naïve e\u0301", Styles::body(true))}}, kTextWidth, false},
        {"emoji", {{run("trip \U0001F600\U0001F44D\U0001F3FD ok", Styles::body(true))}}, kTextWidth, false},
        {"right to left",
         {{run("hello \u05E9\u05DC\u05D5\u05DD world \u0645\u0631\u062D\u0628\u0627", Styles::body(true))}},
         kTextWidth,
         false},
        {"broken inside a word",
         {{run("Supercalifragilisticexpialidocious-and-then-some-more-letters-without-any-spaces-at-all-to-break",
               Styles::body(true))}},
         180,
         false},
        {"missing glyph", {{run("box \U0010FFFD here", Styles::body(true))}}, kTextWidth, true},
    };
    return all;
}

TEST(GlyphLines, DrawLikePangoByteForByte) {
    Brand::registerFonts();
    const Typesetter typesetter;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto layout = makeLayout(typesetter.context(), c.paragraph, c.width);
        // The lines are added in layout order, so index i means the same line here and in the
        // vector beside it.
        GlyphLines glyphs;
        std::vector<PangoLayoutLine*> lines;
        // The line pointers belong to the layout, which has to stay alive until both PDFs are
        // drawn. The readonly call suits this because the lines are only read.
        for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l != nullptr; l = l->next) {
            lines.push_back(static_cast<PangoLayoutLine*>(l->data));
            glyphs.add(layout, lines.back());
        }
        ASSERT_EQ(glyphs.size(), lines.size());
        // Meant for the case 180 points wide. More than two lines prove that the long word really
        // was broken; otherwise the case would only repeat the plain one.
        if (c.width > 0 && c.width < 200) {
            EXPECT_GT(lines.size(), 2u);
        }
        // A line with a missing glyph must keep its layout for Pango to draw, and the others must
        // not. Without this check the comparison could pass with each line left to Pango.
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(glyphs.keepsLayout(i), c.missingGlyph) << i;

        // Origins off the fixed-point grid, as a page's baselines are.
        const auto origin = [](std::size_t i) { return std::pair{60.3, 100.7 + 17.35 * double(i)}; };
        // The reference drawing. Both drawings take baselines from the same function, 100.7 for
        // the first line and 118.05 for the second, so a difference in rounding shows in the
        // bytes.
        const std::string byPango = test::onePagePDF([&](cairo_t* cr) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                cairo_move_to(cr, origin(i).first, origin(i).second);
                pango_cairo_show_layout_line(cr, lines[i]);
            }
        });
        const std::string byGlyphs = test::onePagePDF([&](cairo_t* cr) {
            for (std::size_t i = 0; i < lines.size(); ++i) glyphs.draw(cr, i, origin(i).first, origin(i).second);
        });
        // Two empty or broken documents would be equal as well, so the size is checked first.
        EXPECT_GT(byPango.size(), 1000u);
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
        // contents.
        EXPECT_TRUE(byGlyphs == byPango) << "sizes " << byGlyphs.size() << " and " << byPango.size();
    }
}

}  // namespace
}  // namespace saylark
