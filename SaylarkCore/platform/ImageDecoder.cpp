#include "SaylarkCore/platform/ImageDecoder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "SaylarkCore/platform/JPEGEncoder.hpp"
#include "SaylarkCore/platform/RegularFile.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"

namespace saylark::ImageDecoder {

namespace {

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

// The libvips loaders that may decode an attachment: still and animated image
// formats only. Loaders of documents and data files (PDF, SVG with its
// external references, CSV, matrices, FITS, ImageMagick's catch-all ...)
// never see a user's file.
bool isImageLoader(const char* loader) {
    static constexpr std::string_view allowed[] = {
        "VipsForeignLoadJpegSource", "VipsForeignLoadPngSource",   "VipsForeignLoadHeifSource",
        "VipsForeignLoadWebpSource", "VipsForeignLoadNsgifSource", "VipsForeignLoadTiffSource",
    };
    return loader != nullptr && std::find(std::begin(allowed), std::end(allowed), loader) != std::end(allowed);
}

// One step of a pipeline: replaces `image` with the step's output, false
// when the step failed.
template <class Step>
bool apply(Ref<VipsImage>& image, Step step) {
    VipsImage* out = nullptr;
    if (step(image.get(), &out) != 0) return false;
    image.reset(out);
    return true;
}

// The largest picture file decoded: more than any photo a phone takes, far
// less than a sparse file can claim to hold.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t(512) << 20;

// A source over a regular file, looked at before it is opened (opening some
// devices has effects of its own) and opened without waiting on a FIFO; null
// for anything else, and for a file too large to be a photo.
Ref<VipsSource> openRegularFile(const std::string& path) {
    const auto file = RegularFile::open(path);
    if (!file || file->size() > kMaxImageFileBytes) return nullptr;
    // The source keeps a duplicate of the descriptor of its own.
    return Ref<VipsSource>(vips_source_new_from_descriptor(file->descriptor()));
}

// The shrunk, upright image of a source, decoded at a reduced scale where the
// format allows it and never enlarged.
Ref<VipsImage> shrink(VipsSource* source, std::string_view loader, int maxPixel) {
    VipsImage* out = nullptr;
    if (loader != "VipsForeignLoadHeifSource") {
        if (vips_thumbnail_source(source, &out, maxPixel, "height", maxPixel, "size", VIPS_SIZE_DOWN, nullptr) != 0)
            return nullptr;
        return Ref<VipsImage>(out);
    }
    VipsImage* full = nullptr;
    if (vips_heifload_source(source, &full, "thumbnail", FALSE, nullptr) != 0) return nullptr;
    const int status = vips_thumbnail_image(full, &out, maxPixel, "height", maxPixel, "size", VIPS_SIZE_DOWN, nullptr);
    g_object_unref(full);
    return Ref<VipsImage>(status == 0 ? out : nullptr);
}

// Whether the picture as it loads is already what shrinking would make of it:
// within `maxPixel`, upright, 8-bit sRGB or grey, with no colour profile to
// apply. A HEIF picture always takes its own path (its full image).
bool alreadyFits(VipsImage* header, std::string_view loader, int maxPixel) {
    const VipsInterpretation kind = vips_image_get_interpretation(header);
    return loader != "VipsForeignLoadHeifSource" && vips_image_get_width(header) <= maxPixel &&
           vips_image_get_height(header) <= maxPixel && vips_image_get_orientation(header) == 1 &&
           vips_image_get_format(header) == VIPS_FORMAT_UCHAR &&
           (kind == VIPS_INTERPRETATION_sRGB || kind == VIPS_INTERPRETATION_B_W) &&
           vips_image_get_typeof(header, VIPS_META_ICC_NAME) == 0;
}

// Computes the whole of `image` on this thread through one region and copies
// its rows, without padding, into `out` (width × height × bands bytes).
bool computeHere(VipsImage* image, std::uint8_t* out) {
    Ref<VipsRegion> region(vips_region_new(image));
    const VipsRect all{0, 0, vips_image_get_width(image), vips_image_get_height(image)};
    if (!region || vips_region_prepare(region.get(), &all) != 0) return false;
    const std::size_t line = VIPS_IMAGE_SIZEOF_LINE(image);
    for (int y = 0; y < all.height; ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * line, VIPS_REGION_ADDR(region.get(), 0, y), line);
    return true;
}

// sRGB, 8-bit, flattened onto white when asked.
bool normalise(Ref<VipsImage>& image, Alpha alpha) {
    bool ok = apply(image, [](VipsImage* in, VipsImage** out) {
        return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
    });
    if (ok && alpha == Alpha::flattenOnWhite && vips_image_hasalpha(image.get())) {
        ok = apply(image, [](VipsImage* in, VipsImage** out) {
            VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
            const int status = vips_flatten(in, out, "background", white, nullptr);
            vips_area_unref(VIPS_AREA(white));
            return status;
        });
    }
    if (ok && vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
        ok = apply(image, [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); });
    }
    return ok && (vips_image_get_bands(image.get()) == 3 || vips_image_get_bands(image.get()) == 4);
}

}  // namespace

struct Image::State {
    Ref<VipsImage> image;
    std::shared_ptr<const Bytes> memory;  // the bytes a memory source reads
    Work work = Work::workers;
};

namespace {

std::optional<Image> decode(Ref<VipsSource> source, std::shared_ptr<const Bytes> memory, int maxPixel, Alpha alpha,
                            Work work) {
    if (!source) return std::nullopt;
    if (maxPixel > kCallingThreadMaxPixel) work = Work::workers;
    const char* loader = vips_foreign_find_load_source(source.get());
    if (!isImageLoader(loader)) {
        vips_error_clear();
        return std::nullopt;
    }
    // The header alone tells the size; a picture too large to be a photo
    // (a decompression bomb) is refused before any pixel is decoded.
    Ref<VipsImage> header(vips_image_new_from_source(source.get(), "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
    const std::int64_t pixels =
        header ? std::int64_t{vips_image_get_width(header.get())} * vips_image_get_height(header.get()) : 0;
    if (pixels <= 0 || pixels > maxPixels) {
        vips_error_clear();
        return std::nullopt;
    }
    Ref<VipsImage> image;
    if (work == Work::callingThread && alreadyFits(header.get(), loader, maxPixel)) {
        image = std::move(header);  // its pixels load when first asked for
    } else {
        header.reset();
        if (vips_source_rewind(source.get()) == 0) image = shrink(source.get(), loader, maxPixel);
    }
    if (!image || !normalise(image, alpha)) {
        vips_error_clear();
        return std::nullopt;
    }
    auto state = std::make_shared<Image::State>();
    state->image = std::move(image);
    state->memory = std::move(memory);
    state->work = work;
    return Image(std::move(state));
}

}  // namespace

int Image::width() const { return vips_image_get_width(state_->image.get()); }
int Image::height() const { return vips_image_get_height(state_->image.get()); }
int Image::bands() const { return vips_image_get_bands(state_->image.get()); }

std::optional<Image> Image::cropped(int x, int y, int w, int h) const {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > width() - w || y > height() - h) return std::nullopt;
    VipsImage* out = nullptr;
    if (vips_extract_area(state_->image.get(), &out, x, y, w, h, nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    auto state = std::make_shared<State>();
    state->image.reset(out);
    state->memory = state_->memory;
    state->work = state_->work;
    return Image(std::move(state));
}

std::optional<Bytes> Image::jpeg(int quality) const {
    if (state_->work == Work::callingThread && bands() == 3) {
        Bytes rgb(static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 3);
        std::optional<Bytes> bytes;
        if (computeHere(state_->image.get(), rgb.data()))
            bytes = JPEGEncoder::encode(rgb.data(), width(), height(), quality);
        vips_error_clear();
        return bytes;
    }
    void* buffer = nullptr;
    std::size_t length = 0;
    if (vips_jpegsave_buffer(state_->image.get(), &buffer, &length, "Q", std::clamp(quality, 1, 100), "strip", TRUE,
                             nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    Bytes bytes(static_cast<const std::uint8_t*>(buffer), static_cast<const std::uint8_t*>(buffer) + length);
    g_free(buffer);
    return bytes;
}

bool Image::writeRGBA(std::uint8_t* out) const {
    Ref<VipsImage> rgba(state_->image.get());
    g_object_ref(rgba.get());
    if (bands() == 3 &&
        !apply(rgba, [](VipsImage* in, VipsImage** o) { return vips_bandjoin_const1(in, o, 255.0, nullptr); })) {
        vips_error_clear();
        return false;
    }
    if (state_->work == Work::callingThread) {
        const bool ok = computeHere(rgba.get(), out);
        vips_error_clear();
        return ok;
    }
    const std::size_t size = static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 4;
    Ref<VipsImage> target(vips_image_new_from_memory(out, size, width(), height(), 4, VIPS_FORMAT_UCHAR));
    if (!target || vips_image_write(rgba.get(), target.get()) != 0) {
        vips_error_clear();
        return false;
    }
    return true;
}

std::optional<Image> fromFile(const std::string& path, int maxPixel, Alpha alpha, Work work) {
    if (maxPixel <= 0 || path.empty() || !VipsRuntime::start()) return std::nullopt;
    return decode(openRegularFile(path), nullptr, maxPixel, alpha, work);
}

std::optional<Image> fromBytes(const Bytes& data, int maxPixel, Alpha alpha, Work work) {
    if (maxPixel <= 0 || data.empty() || !VipsRuntime::start()) return std::nullopt;
    auto memory = std::make_shared<const Bytes>(data);
    Ref<VipsSource> source(vips_source_new_from_memory(memory->data(), memory->size()));
    return decode(std::move(source), std::move(memory), maxPixel, alpha, work);
}

}  // namespace saylark::ImageDecoder
