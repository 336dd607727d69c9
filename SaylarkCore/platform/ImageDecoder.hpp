#pragma once
// The one image decoder of the program, over libvips: photo previews, the
// photo viewer's full picture, grid thumbnails and avatar pictures all decode
// through it.
//
// A decode opens only regular files (never a FIFO, socket or device) and hands
// only image formats to libvips (JPEG, PNG, HEIF/HEIC/AVIF, WebP, GIF, TIFF);
// anything else gives nothing, and so does a picture of more than
// `maxPixels` (its header is read first). The picture is shrunk while loading where the
// format allows it (never enlarged), turned upright by its orientation tag,
// converted to 8-bit sRGB, and, when asked, flattened onto white. A HEIF file
// is always decoded from its full image, never from the thumbnail stored in
// it, which can show what an edit of the photo removed.
//
// Where the pixels are computed is the caller's choice (`Work`). By default
// libvips' worker threads compute them. For a small picture, handing it to the
// workers and waiting for them costs several times the work itself, and
// decodes running side by side then wait on each other's locks: a caller
// that makes many small pictures (address-book photos) asks for them to be
// computed on its own thread.
//
// Thread contract: every function may be called from any thread; an `Image`
// is a value that one thread uses at a time (copies share the pixels).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SaylarkCore/base/Bytes.hpp"

namespace saylark::ImageDecoder {

inline constexpr std::int64_t maxPixels = 64LL * 1000 * 1000;

enum class Alpha {
    flattenOnWhite,  // transparent parts become white; 3 bands out
    keep,            // an alpha channel stays; 3 or 4 bands out
};

enum class Work {
    workers,        // libvips' worker threads compute the pixels
    callingThread,  // the thread asking for the pixels computes them, and a
                    // picture that already fits, upright, plain sRGB or grey
                    // and without a colour profile, is used as it loads; for
                    // a `maxPixel` up to kCallingThreadMaxPixel, else `workers`
};

// The largest side a picture computed on the calling thread may have.
inline constexpr int kCallingThreadMaxPixel = 1024;

// A decoded picture: 8-bit sRGB, upright. The pixels are computed when first
// asked for (`writeRGBA`, `jpeg`).
class Image {
public:
    int width() const;
    int height() const;
    // 3 (RGB) or 4 (RGBA, only with Alpha::keep).
    int bands() const;
    // The rectangle x, y, w, h of the picture; nothing when it lies outside.
    std::optional<Image> cropped(int x, int y, int w, int h) const;
    // The picture as JPEG bytes at `quality` (1 to 100), without metadata.
    std::optional<Bytes> jpeg(int quality) const;
    // Writes the pixels as RGBA, 4 bytes each, row after row without padding,
    // into `out` (width × height × 4 bytes); opaque pictures get alpha 255.
    bool writeRGBA(std::uint8_t* out) const;

    struct State;
    explicit Image(std::shared_ptr<const State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<const State> state_;
};

// The picture in the file at `path` with its longer side at most `maxPixel`.
std::optional<Image> fromFile(const std::string& path, int maxPixel, Alpha alpha, Work work = Work::workers);

// The same for a picture held in memory (the bytes are copied).
std::optional<Image> fromBytes(const Bytes& data, int maxPixel, Alpha alpha, Work work = Work::workers);

}  // namespace saylark::ImageDecoder
