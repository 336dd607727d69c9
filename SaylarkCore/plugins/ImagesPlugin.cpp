// The part "images": hands over the decoder, the runtime and the photo
// positions as they are built into this shared object.
#include "SaylarkCore/plugins/ImagesPlugin.hpp"

#include "SaylarkCore/extract/AttachmentPlaces.hpp"
#include "SaylarkCore/platform/Plugin.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"

namespace {

using namespace saylark;
using Image = ImageDecoder::Image;

constexpr ImagesPlugin::Calls kCalls{
    .fromFile = &ImageDecoder::fromFile,
    .fromBytes = &ImageDecoder::fromBytes,
    .width = [](const Image& i) { return i.width(); },
    .height = [](const Image& i) { return i.height(); },
    .bands = [](const Image& i) { return i.bands(); },
    .cropped = [](const Image& i, int x, int y, int w, int h) { return i.cropped(x, y, w, h); },
    .jpeg = [](const Image& i, int quality) { return i.jpeg(quality); },
    .writeRGBA = [](const Image& i, std::uint8_t* out) { return i.writeRGBA(out); },
    .startVips = &VipsRuntime::start,
    .photoCoordinates = &Extractor::photoCoordinates,
    .exifCoordinates = &Extractor::exifCoordinates,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Plugin::Entry saylark_images_entry() {
    return {ImagesPlugin::kVersion, &kCalls};
}
