#pragma once
// The part "images" (saylark-images.so): the image decoder, the libvips
// runtime and the photos' GPS positions, with libvips, libheif and libexif
// behind them. The table below is what the part hands over; the
// application's copies of ImageDecoder, VipsRuntime and photoCoordinates /
// exifCoordinates call through it (ImagesCalls.cpp), while the core library of
// the tests and tools links the code itself. Same contract as the functions
// it carries: any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/platform/ImageDecoder.hpp"

namespace saylark::ImagesPlugin {

// Raised whenever the table's layout or meaning changes.
inline constexpr int kVersion = 1;

struct Calls {
    using Image = ImageDecoder::Image;
    std::optional<Image> (*fromFile)(const std::string& path, int maxPixel, ImageDecoder::Alpha, ImageDecoder::Work);
    std::optional<Image> (*fromBytes)(const Bytes& data, int maxPixel, ImageDecoder::Alpha, ImageDecoder::Work);
    int (*width)(const Image&);
    int (*height)(const Image&);
    int (*bands)(const Image&);
    std::optional<Image> (*cropped)(const Image&, int x, int y, int w, int h);
    std::optional<Bytes> (*jpeg)(const Image&, int quality);
    bool (*writeRGBA)(const Image&, std::uint8_t* out);
    bool (*startVips)();
    std::optional<Place> (*photoCoordinates)(const std::string& path);
    std::optional<Place> (*exifCoordinates)(const unsigned char* data, std::size_t size);
};

}  // namespace saylark::ImagesPlugin
