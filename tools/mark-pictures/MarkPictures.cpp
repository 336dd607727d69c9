// saylark-mark-pictures OUTDIR HEIGHT...: draws the logo mark for a light and
// a dark background at each height in pixels (Brand::markPicture) and writes
// each picture as OUTDIR/maker-mark-on-light-HEIGHT.png and ...-on-dark-... .
// The build runs it for the heights the application draws the mark at while
// it starts, once the mark PDFs are made.

#include <cairo.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "SaylarkCore/export/MarkPicture.hpp"

namespace {

using namespace saylark;

bool writePNG(Brand::MarkPicture picture, const std::filesystem::path& file) {
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, picture.width, picture.height, picture.width * 4);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
}

bool writeBoth(const std::filesystem::path& folder, int height) {
    for (const bool dark : {false, true}) {
        const auto picture = Brand::markPicture(dark, height);
        const auto file = folder / Brand::markPictureFileName(dark, height);
        if (!picture || !writePNG(*picture, file)) {
            std::fprintf(stderr, "saylark-mark-pictures: could not make %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: saylark-mark-pictures OUTDIR HEIGHT...\n", stderr);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string_view text(argv[i]);
        int height = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), height);
        if (error != std::errc() || end != text.data() + text.size() || height <= 0 ||
            height > Brand::kMaxMarkPictureHeight) {
            std::fprintf(stderr, "saylark-mark-pictures: %s is not a height in pixels\n", argv[i]);
            return 2;
        }
        if (!writeBoth(argv[1], height)) return 1;
    }
    return 0;
}
