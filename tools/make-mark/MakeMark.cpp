// saylark-make-mark OUTDIR: draws the logo mark as two one-page vector PDFs,
// OUTDIR/maker-mark-on-light.pdf and OUTDIR/maker-mark-on-dark.pdf. The build
// runs it to make the brand assets.
//
// The mark: a rounded square holding a speech bubble, and in the bubble a
// bird in flight (two swept wings). On light backgrounds the square is the
// accent blue with a white bubble; on dark ones the square is white-blue with
// an accent bubble, so that it keeps its contrast against the night colour.

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

// Only the header's constant palette is used: the tool does not link the core
// library, which depends on the marks that the tool makes.
#include "SaylarkCore/export/Brand.hpp"

namespace {

using saylark::Brand::RGB;

constexpr double kSize = 64;  // points, the page is square

struct Colours {
    RGB square;
    RGB bubble;
    RGB bird;
};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void drawBubble(cairo_t* cr) {
    roundedRect(cr, 12, 14, 40, 29, 11);
    cairo_fill(cr);
    // The tail, down and to the left from inside the bubble's lower edge.
    cairo_move_to(cr, 18, 38);
    cairo_curve_to(cr, 19, 45, 17, 49, 13, 52);
    cairo_curve_to(cr, 21, 51, 26, 47, 29, 40);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void drawBird(cairo_t* cr) {
    // Two wings meeting at the body, each a crescent swept up and outwards;
    // each shape is filled on its own so that overlaps never cancel.
    cairo_move_to(cr, 32, 34);
    cairo_curve_to(cr, 28, 27, 23, 23, 17, 23);
    cairo_curve_to(cr, 23, 26, 27, 30, 29, 36);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 31, 35);
    cairo_curve_to(cr, 36, 26, 41, 20, 48, 19);
    cairo_curve_to(cr, 42, 23, 38, 29, 35, 36);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The body between them.
    cairo_arc(cr, 32, 36, 3, 0, 2 * M_PI);
    cairo_fill(cr);
}

bool writeMark(const std::string& path, const Colours& colours) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kSize, kSize);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "saylark mark");
    cairo_t* cr = cairo_create(surface);

    roundedRect(cr, 0, 0, kSize, kSize, 15);
    colours.square.setSource(cr);
    cairo_fill(cr);
    colours.bubble.setSource(cr);
    drawBubble(cr);
    colours.bird.setSource(cr);
    drawBird(cr);

    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: saylark-make-mark OUTDIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    namespace B = saylark::Brand;
    const Colours onLight{B::accent, RGB::fromHex(0xFFFFFF), B::accent};
    const Colours onDark{RGB::fromHex(0xF5F7FC), B::accent, RGB::fromHex(0xF5F7FC)};
    for (const auto& [name, colours] :
         {std::pair{"maker-mark-on-light.pdf", onLight}, std::pair{"maker-mark-on-dark.pdf", onDark}}) {
        const std::string path = dir + "/" + name;
        if (!writeMark(path, colours)) {
            std::fprintf(stderr, "saylark-make-mark: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
