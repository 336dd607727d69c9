// The logo mark drawn into pixels with cairo.

#include "SaylarkCore/export/MarkPicture.hpp"

#include <algorithm>
#include <cmath>

#include "SaylarkCore/export/Brand.hpp"

namespace saylark::Brand {

// Draws the logo mark's page into a zeroed, and so transparent, pixel buffer that cairo writes to
// directly. The surface only borrows that buffer, so it is flushed and destroyed before the
// picture is returned.
std::optional<MarkPicture> markPicture(bool dark, int pixelHeight) {
    if (pixelHeight <= 0) return std::nullopt;
    const auto page = mark(dark);
    if (!page || page->height() <= 0) return std::nullopt;
    MarkPicture picture;
    picture.height = std::min(pixelHeight, kMaxMarkPictureHeight);
    // Uses the capped height, so the aspect holds for oversized requests too. A page 100 by 30 at
    // height 52 gives 173.3, rounded up to 174.
    picture.width = std::max(1, static_cast<int>(std::ceil(page->width() * picture.height / page->height())));
    picture.pixels.assign(std::size_t(picture.width) * std::size_t(picture.height), 0);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, picture.width, picture.height, picture.width * 4);
    cairo_t* cr = cairo_create(surface);
    page->draw(cr, 0, 0, picture.height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return picture;
}

}  // namespace saylark::Brand
