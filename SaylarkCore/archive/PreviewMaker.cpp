#include "SaylarkCore/archive/PreviewMaker.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string_view>

#include "SaylarkCore/platform/VipsRuntime.hpp"

namespace saylark::PreviewMaker {

namespace {

// The libvips loaders that may decode an attachment: still and animated image
// formats only. Loaders of documents and data files (PDF, SVG with its
// external references, CSV, matrices, FITS, ImageMagick's catch-all ...)
// never see a user's attachment.
bool isImageLoader(const char* loader) {
    static constexpr std::string_view allowed[] = {
        "VipsForeignLoadJpegSource", "VipsForeignLoadPngSource",   "VipsForeignLoadHeifSource",
        "VipsForeignLoadWebpSource", "VipsForeignLoadNsgifSource", "VipsForeignLoadTiffSource",
    };
    return loader != nullptr && std::find(std::begin(allowed), std::end(allowed), loader) != std::end(allowed);
}

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

// One step of the pipeline: replaces `image` with the step's output, false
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

// The shrunk, upright image of a source: decoded at a reduced scale where
// the format allows it, turned by its orientation tag, converted to sRGB and
// never enlarged. A HEIF file is always decoded from its full image: libvips
// would otherwise take the thumbnail stored in the file whenever that is big
// enough, and a stored thumbnail can show what an edit of the photo removed.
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

}  // namespace

std::vector<Position> candidates(const ThreadArchive& archive) {
    std::vector<Position> out;
    for (std::size_t m = 0; m < archive.messages.size(); ++m) {
        const auto& attachments = archive.messages[m].attachments;
        for (std::size_t a = 0; a < attachments.size(); ++a) {
            const Attachment& att = attachments[a];
            const bool photo = att.kind == AttachmentKind::image || att.kind == AttachmentKind::sticker;
            if (photo && !att.missing && att.path.has_value()) out.push_back({m, a});
        }
    }
    return out;
}

namespace {

// The shrunk JPEG of whatever image the source holds, or nothing.
std::optional<Bytes> thumbnailOf(VipsSource* source, int maxPixel) {
    const char* loader = vips_foreign_find_load_source(source);
    if (!isImageLoader(loader)) {
        vips_error_clear();
        return std::nullopt;
    }
    Ref<VipsImage> image = shrink(source, loader, maxPixel);
    if (!image) {
        vips_error_clear();
        return std::nullopt;
    }
    bool ok = apply(image, [](VipsImage* in, VipsImage** out) { return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr); });
    if (ok && vips_image_hasalpha(image.get())) {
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
    void* buffer = nullptr;
    std::size_t length = 0;
    if (!ok || vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", jpegQuality, "strip", TRUE, nullptr) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    Bytes bytes(static_cast<const std::uint8_t*>(buffer), static_cast<const std::uint8_t*>(buffer) + length);
    g_free(buffer);
    return bytes;
}

}  // namespace

std::optional<Bytes> thumbnail(const std::string& path, int maxPixel) {
    if (maxPixel <= 0 || path.empty() || !VipsRuntime::start()) return std::nullopt;
    Ref<VipsSource> source = openRegularFile(path);
    if (!source) return std::nullopt;
    return thumbnailOf(source.get(), maxPixel);
}

std::optional<Bytes> thumbnail(std::span<const std::uint8_t> data, int maxPixel) {
    if (maxPixel <= 0 || data.empty() || !VipsRuntime::start()) return std::nullopt;
    // The source reads the caller's bytes in place, within this call.
    Ref<VipsSource> source(vips_source_new_from_memory(data.data(), data.size()));
    if (!source) return std::nullopt;
    return thumbnailOf(source.get(), maxPixel);
}

Previews makePreviews(ThreadArchive& archive, int maxPixel, int limit, const Progress& progress) {
    Previews previews;
    const std::vector<Position> all = candidates(archive);
    const std::size_t tried = std::min(all.size(), static_cast<std::size_t>(std::max(limit, 0)));
    const double denominator = static_cast<double>(std::max<std::size_t>(all.size(), 1));
    for (std::size_t i = 0; i < tried; ++i) {
        if (progress && i % 50 == 0) progress(static_cast<double>(i) / denominator);
        Message& message = archive.messages[all[i].message];
        Attachment& attachment = message.attachments[all[i].attachment];
        std::optional<Bytes> jpeg = thumbnail(*attachment.path, maxPixel);
        if (!jpeg) continue;
        std::string name = "p" + std::to_string(message.id) + "-" + std::to_string(all[i].attachment) + ".jpg";
        previews[name] = std::move(*jpeg);
        attachment.preview = std::move(name);
    }
    if (progress) progress(1.0);
    return previews;
}

}  // namespace saylark::PreviewMaker
