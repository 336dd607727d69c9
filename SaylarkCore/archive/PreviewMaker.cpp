#include "SaylarkCore/archive/PreviewMaker.hpp"

#include <vips/vips.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string_view>

#include "SaylarkCore/platform/RegularFile.hpp"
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

// The largest attachment a preview is made of: more than any photo a phone
// takes, far less than a sparse file can claim to hold.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t(512) << 20;

// A source over a regular file, looked at before it is opened (opening some
// devices has effects of its own) and opened without waiting on a FIFO; null
// for anything else, and for a file too large to be a photo.
Ref<VipsSource> openRegularFile(const std::string& path) {
    const auto file = RegularFile::open(path);
    if (!file || file->size() > kMaxImageBytes) return nullptr;
    // The source keeps a duplicate of the descriptor of its own.
    return Ref<VipsSource>(vips_source_new_from_descriptor(file->descriptor()));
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

std::optional<Bytes> thumbnail(const std::string& path, int maxPixel) {
    if (maxPixel <= 0 || path.empty() || !VipsRuntime::start()) return std::nullopt;
    Ref<VipsSource> source = openRegularFile(path);
    if (!source) return std::nullopt;
    const char* loader = vips_foreign_find_load_source(source.get());
    if (!isImageLoader(loader)) {
        vips_error_clear();
        return std::nullopt;
    }
    Ref<VipsImage> image = shrink(source.get(), loader, maxPixel);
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
