/*
 * Picks the one file on disk that stands for an attachment, and turns picture files or bytes into
 * a QImage. find tries its candidates in turn and tags the hit with the step that matched, which
 * isOriginalFile then tests; both decodeImage overloads end in toQImage. No state is kept, so a
 * lookup asks the disk afresh.
 */
#include "AttachmentFiles.hpp"

#include <sys/stat.h>

#include <cstring>

#include "SaylarkCore/platform/ImageDecoder.hpp"
#include "SaylarkCore/platform/PathComponent.hpp"

namespace saylark::app::AttachmentFiles {

bool isRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::filesystem::path> storedFile(const std::filesystem::path& folder,
                                                const std::optional<std::string>& name) {
    // The name is checked before the join: appending an absolute path would discard the folder,
    // and ".." would climb out of it.
    if (!name || !PathComponent::isPlain(*name)) return std::nullopt;
    std::filesystem::path path = folder / "previews" / *name;
    if (!isRegularFile(path)) return std::nullopt;
    return path;
}

std::optional<Found> find(const std::filesystem::path& folder, const Attachment& attachment) {
    if (auto stored = storedFile(folder, attachment.original)) return Found{*stored, Step::original};
    if (!attachment.missing && attachment.path && isRegularFile(*attachment.path)) {
        return Found{*attachment.path, Step::sourcePath};
    }
    if (auto stored = storedFile(folder, attachment.preview)) return Found{*stored, Step::preview};
    return std::nullopt;
}

bool isOriginalFile(const std::filesystem::path& folder, const Attachment& attachment) {
    const std::optional<Found> found = find(folder, attachment);
    return found && found->step != Step::preview;
}

namespace {

QImage toQImage(const std::optional<ImageDecoder::Image>& image) {
    if (!image) return {};
    const bool alpha = image->bands() == 4;
    QImage out(image->width(), image->height(), alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    // writeRGBA gets a bare pointer and no stride, so rows must be free of padding: a picture 100
    // pixels wide needs exactly 400 bytes per line. A failed allocation also ends here as a null
    // image.
    if (out.isNull() || out.bytesPerLine() != image->width() * 4 || !image->writeRGBA(out.bits())) return {};
    return out;
}

}  // namespace

QImage decodeImage(const std::string& path, int maxPixel) {
    return toQImage(ImageDecoder::fromFile(path, maxPixel, ImageDecoder::Alpha::keep));
}

QImage decodeImage(const Bytes& data, int maxPixel) {
    return toQImage(ImageDecoder::fromBytes(data, maxPixel, ImageDecoder::Alpha::keep));
}

}  // namespace saylark::app::AttachmentFiles
