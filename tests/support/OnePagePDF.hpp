#pragma once
// A one-page PDF of whatever a function draws, with a fixed creation date, so
// that two drawings can be compared byte for byte.

#include <gtest/gtest.h>

#include <cairo-pdf.h>

#include <functional>
#include <string>

namespace saylark::test {

inline cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A US Letter page drawn by `draw`.
inline std::string onePagePDF(const std::function<void(cairo_t*)>& draw) {
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendToString, &bytes, 612, 792);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2024-03-05T10:00:00Z");
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return bytes;
}

}  // namespace saylark::test
