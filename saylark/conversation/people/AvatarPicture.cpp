/*
 * Makes a square avatar JPEG from bytes or a file: both entry points decode with transparency
 * flattened on white, which JPEG can't hold, and share the crop and encoding. Any failing step
 * gives no value.
 */
#include "conversation/people/AvatarPicture.hpp"

#include <algorithm>

#include "SaylarkCore/platform/ImageDecoder.hpp"

namespace saylark::app {

namespace {

std::optional<Bytes> squareJPEG(const std::optional<ImageDecoder::Image>& image) {
    if (!image) return std::nullopt;
    const int side = std::min(image->width(), image->height());
    // Crops around the centre: a 300 × 200 picture keeps 200 × 200 from x 50, y 0.
    const std::optional<ImageDecoder::Image> square =
        image->cropped((image->width() - side) / 2, (image->height() - side) / 2, side, side);
    if (!square) return std::nullopt;
    return square->jpeg(avatarJPEGQuality);
}

}  // namespace

std::optional<Bytes> makeAvatarJPEG(const Bytes& data, int size) {
    if (size <= 0) return std::nullopt;
    return squareJPEG(ImageDecoder::fromBytes(data, size * 2, ImageDecoder::Alpha::flattenOnWhite));
}

std::optional<Bytes> makeAvatarJPEGFromFile(const std::string& path, int size) {
    if (size <= 0) return std::nullopt;
    return squareJPEG(ImageDecoder::fromFile(path, size * 2, ImageDecoder::Alpha::flattenOnWhite));
}

}  // namespace saylark::app
