// The application's image decoder, runtime and photo positions: each call
// goes to the part "images", loaded on the first one (Plugin.hpp).
#include "SaylarkCore/extract/AttachmentPlaces.hpp"
#include "SaylarkCore/platform/ImageDecoder.hpp"
#include "SaylarkCore/platform/Plugin.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"
#include "SaylarkCore/plugins/ImagesPlugin.hpp"

namespace saylark {

namespace {

const ImagesPlugin::Calls& images() {
    // The static is set once, on the first call from whichever thread comes first, and later calls
    // reuse the pointer without another lookup; if that lookup throws, the next call tries again.
    // The compiler cannot check the cast, so both sides must agree on the layout of
    // ImagesPlugin::Calls for a given kVersion.
    static const auto* table = static_cast<const ImagesPlugin::Calls*>(Plugin::calls("images", ImagesPlugin::kVersion));
    return *table;
}

}  // namespace

namespace ImageDecoder {

// The table's entries take the image as their first argument, in place of the implicit this.
int Image::width() const { return images().width(*this); }
int Image::height() const { return images().height(*this); }
int Image::bands() const { return images().bands(*this); }
std::optional<Image> Image::cropped(int x, int y, int w, int h) const { return images().cropped(*this, x, y, w, h); }
std::optional<Bytes> Image::jpeg(int quality) const { return images().jpeg(*this, quality); }
bool Image::writeRGBA(std::uint8_t* out) const { return images().writeRGBA(*this, out); }

std::optional<Image> fromFile(const std::string& path, int maxPixel, Alpha alpha, Work work) {
    return images().fromFile(path, maxPixel, alpha, work);
}

std::optional<Image> fromBytes(const Bytes& data, int maxPixel, Alpha alpha, Work work) {
    return images().fromBytes(data, maxPixel, alpha, work);
}

}  // namespace ImageDecoder

// Starting the runtime also goes through images(), so it loads the part if no other call has yet.
bool VipsRuntime::start() { return images().startVips(); }

std::optional<Place> Extractor::photoCoordinates(const std::string& path) { return images().photoCoordinates(path); }

// The bytes are not copied here, so data must stay valid until the call returns.
std::optional<Place> Extractor::exifCoordinates(const unsigned char* data, std::size_t size) {
    return images().exifCoordinates(data, size);
}

}  // namespace saylark
