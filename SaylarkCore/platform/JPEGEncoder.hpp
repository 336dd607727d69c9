#pragma once
// Encodes 8-bit RGB pixels as a baseline JPEG with libjpeg, on the calling
// thread, without metadata. For small pictures made many at a time (address
// book photos), where handing each one to libvips' worker threads and waiting
// for them costs several times the encoding itself. The settings follow the
// image decoder's own JPEG output: the same quality scale, and colour kept
// at full resolution from quality 90 up.
//
// Thread contract: a free function over plain values; safe on any thread.
#include <cstdint>
#include <optional>

#include "SaylarkCore/base/Bytes.hpp"

namespace saylark::JPEGEncoder {

// `rgb` holds width × height pixels of 3 bytes, row after row without
// padding; `quality` is clamped to 1–100. Nothing when the size is not
// positive or libjpeg reports an error.
std::optional<Bytes> encode(const std::uint8_t* rgb, int width, int height, int quality);

}  // namespace saylark::JPEGEncoder
