// The logo mark read from its PDF and recorded once for drawing.

#include <poppler.h>

#include <system_error>

#include "SaylarkCore/export/Brand.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"

namespace saylark::Brand {

namespace fs = std::filesystem;

MarkPage::MarkPage(std::shared_ptr<PopplerPage> page) {
    // Fills both size members first, since the extents of the recording below are built from them.
    poppler_page_get_size(page.get(), &width_, &height_);
    const cairo_rectangle_t extents{0, 0, width_, height_};
    drawing_.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents), cairo_surface_destroy);
    cairo_t* cr = cairo_create(drawing_.get());
    poppler_page_render(page.get(), cr);
    // Ends the recording context only; the surface lives on in `drawing_`, which releases it with
    // the last copy of this MarkPage.
    cairo_destroy(cr);
}

void MarkPage::draw(cairo_t* cr, double x, double y, double height) const {
    // A page without area has nothing to draw, and a zero height would divide by zero below.
    if (height_ <= 0 || width_ <= 0) return;
    const double scale = height / height_;
    cairo_save(cr);
    // Translating before scaling keeps x and y in the caller's units. For a page 40 points high
    // drawn at height 20 the scale is 0.5, which shrinks the mark but not its offset.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, drawing_.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::optional<MarkPage> mark(bool dark) {
    const fs::path file = ResourcePaths::brandAssets() / (dark ? "maker-mark-on-dark.pdf" : "maker-mark-on-light.pdf");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;

    GError* error = nullptr;
    // Poppler opens documents by URI, not by path. The conversion needs an absolute path and fails
    // with an error otherwise, which ends in no mark.
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, &error);
    if (uri == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &error);
    g_free(uri);
    if (document == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // The page keeps its own reference to the document.
    PopplerPage* page = poppler_document_get_n_pages(document) > 0 ? poppler_document_get_page(document, 0) : nullptr;
    g_object_unref(document);
    if (page == nullptr) return std::nullopt;
    // The pointer takes over the reference we got from poppler. The constructor needs the page
    // only while recording, so it is released once the mark is built.
    return MarkPage(std::shared_ptr<PopplerPage>(page, [](PopplerPage* p) { g_object_unref(p); }));
}

}  // namespace saylark::Brand
