#pragma once
// The logo mark as pixels: the mark PDF for a light or a dark background
// (Brand::mark) drawn at a height in pixels. The application shows these
// pictures; the build makes the ones the application draws at start-up into
// PNG files beside the PDFs (tools/mark-pictures), so that starting it reads
// no PDF. Thread contract: any thread; each call reads the PDF again.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace saylark::Brand {

// Pixels row by row, top first, each a native 32-bit premultiplied ARGB value
// (cairo's ARGB32, Qt's ARGB32_Premultiplied).
struct MarkPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    friend bool operator==(const MarkPicture&, const MarkPicture&) = default;
};

// The tallest picture made; taller requests get this height.
inline constexpr int kMaxMarkPictureHeight = 2048;

// The mark drawn `pixelHeight` pixels high (at most kMaxMarkPictureHeight), as
// wide as its page's aspect asks, rounded up; on a transparent background.
// Nothing when the height is not positive or the mark's PDF is missing.
std::optional<MarkPicture> markPicture(bool dark, int pixelHeight);

// The file name of the made picture: "maker-mark-on-light-52.png".
inline std::string markPictureFileName(bool dark, int pixelHeight) {
    return std::string(dark ? "maker-mark-on-dark-" : "maker-mark-on-light-") + std::to_string(pixelHeight) + ".png";
}

}  // namespace saylark::Brand
