#pragma once
// The square JPEG avatar made from a picked picture: shrunk on load to at
// most twice the asked size (never enlarged), upright, sRGB, transparency on
// white, cut to the centred square (halves rounded down), JPEG quality 85,
// no metadata (a photo's location does not travel into the avatar).
//
// Thread contract: a plain function, callable from any thread; it decodes
// and belongs on a worker.
#include <optional>
#include <string>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app {

inline constexpr int avatarRequestSize = 512;
inline constexpr int avatarJPEGQuality = 85;

// The avatar of `data` for a requested `size` in pixels, or nothing when the
// bytes are no picture.
std::optional<Bytes> makeAvatarJPEG(const Bytes& data, int size);
// The same for the picture file at `path` (regular files only).
std::optional<Bytes> makeAvatarJPEGFromFile(const std::string& path, int size);

}  // namespace saylark::app
