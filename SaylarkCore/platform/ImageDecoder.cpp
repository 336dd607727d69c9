#include "SaylarkCore/platform/ImageDecoder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <string_view>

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

// A source over a regular file, opened without following it into a FIFO,
// socket or device (which could block or never end); null otherwise.
Ref<VipsSource> openRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    Ref<VipsSource> source;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) source.reset(vips_source_new_from_descriptor(fd));
    ::close(fd);  // the source keeps a duplicate of its own
    return source;
}

// The shrunk, upright image of a source, decoded at a reduced scale where the
// format allows it and never enlarged.
Ref<VipsImage> shrink(VipsSource* source, std::string_view loader, int maxPixel) {
    VipsImage* out = nullptr;
    if (loader != "VipsForeignLoadHeifSource") {
        if (vips_thumbnail_source(source, &out, maxPixel, "height", maxPixel, "size", VIPS_SIZE_DOWN, nullptr) != 0) return nullptr;
        return Ref<VipsImage>(out);
    }
    VipsImage* full = nullptr;
    if (vips_heifload_source(source, &full, "thumbnail", FALSE, nullptr) != 0) return nullptr;
    const int status = vips_thumbnail_image(full, &out, maxPixel, "height", maxPixel, "size", VIPS_SIZE_DOWN, nullptr);
    g_object_unref(full);
    return Ref<VipsImage>(status == 0 ? out : nullptr);
}

// sRGB, 8-bit, flattened onto white when asked.
bool normalise(Ref<VipsImage>& image, Alpha alpha) {
    bool ok = apply(image, [](VipsImage* in, VipsImage** out) { return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr); });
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
};

namespace {

std::optional<Image> decode(Ref<VipsSource> source, std::shared_ptr<const Bytes> memory, int maxPixel, Alpha alpha) {
    if (!source) return std::nullopt;
    const char* loader = vips_foreign_find_load_source(source.get());
    if (!isImageLoader(loader)) {
        vips_error_clear();
        return std::nullopt;
    }
    // The header alone tells the size; a picture too large to be a photo
    // (a decompression bomb) is refused before any pixel is decoded.
    {
        Ref<VipsImage> header(vips_image_new_from_source(source.get(), "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
        const std::int64_t pixels =
            header ? std::int64_t{vips_image_get_width(header.get())} * vips_image_get_height(header.get()) : 0;
        if (pixels <= 0 || pixels > maxPixels || vips_source_rewind(source.get()) != 0) {
            vips_error_clear();
            return std::nullopt;
        }
    }
    Ref<VipsImage> image = shrink(source.get(), loader, maxPixel);
    if (!image || !normalise(image, alpha)) {
        vips_error_clear();
        return std::nullopt;
    }
    auto state = std::make_shared<Image::State>();
    state->image = std::move(image);
    state->memory = std::move(memory);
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
    return Image(std::move(state));
}

std::optional<Bytes> Image::jpeg(int quality) const {
    void* buffer = nullptr;
    std::size_t length = 0;
    if (vips_jpegsave_buffer(state_->image.get(), &buffer, &length, "Q", std::clamp(quality, 1, 100), "strip", TRUE, nullptr) != 0) {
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
    if (bands() == 3 && !apply(rgba, [](VipsImage* in, VipsImage** o) { return vips_bandjoin_const1(in, o, 255.0, nullptr); })) {
        vips_error_clear();
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 4;
    Ref<VipsImage> target(vips_image_new_from_memory(out, size, width(), height(), 4, VIPS_FORMAT_UCHAR));
    if (!target || vips_image_write(rgba.get(), target.get()) != 0) {
        vips_error_clear();
        return false;
    }
    return true;
}

std::optional<Image> fromFile(const std::string& path, int maxPixel, Alpha alpha) {
    if (maxPixel <= 0 || path.empty() || !VipsRuntime::start()) return std::nullopt;
    return decode(openRegularFile(path), nullptr, maxPixel, alpha);
}

std::optional<Image> fromBytes(const Bytes& data, int maxPixel, Alpha alpha) {
    if (maxPixel <= 0 || data.empty() || !VipsRuntime::start()) return std::nullopt;
    auto memory = std::make_shared<const Bytes>(data);
    Ref<VipsSource> source(vips_source_new_from_memory(memory->data(), memory->size()));
    return decode(std::move(source), std::move(memory), maxPixel, alpha);
}

}  // namespace saylark::ImageDecoder
