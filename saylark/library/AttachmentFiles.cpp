/*
 * Decides which file on disk stands for an attachment and turns pictures into QImages. `find`
 * tries the stored names through `storedFile` and the source path through `checkSource`, and
 * `isOriginalFile` only asks which of those steps won. Nothing is cached, so each call looks at
 * the disk again and two calls can differ. Decoding is separate: both `decodeImage` forms pass the
 * decoder's result through `toQImage`.
 */
#include "library/AttachmentFiles.hpp"

#include <sys/stat.h>

#include <algorithm>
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
    // The name is checked before it is joined, because an absolute right-hand side replaces the
    // whole path in `/` and ".." would climb out of "previews".
    if (!name || !PathComponent::isPlain(*name)) return std::nullopt;
    std::filesystem::path path = folder / "previews" / *name;
    if (!isRegularFile(path)) return std::nullopt;
    return path;
}

namespace {

namespace fs = std::filesystem;

// The folder named "Attachments" that the absolute `path`, taken as written,
// lies inside; nothing when it lies in none.
std::optional<fs::path> attachmentsFolderOf(const fs::path& path) {
    if (!path.is_absolute()) return std::nullopt;
    // Folding ".." first turns "/a/Attachments/../b" into "/a/b", which then matches nothing. The
    // disk is not consulted here.
    const fs::path normal = path.lexically_normal();
    fs::path folder;
    for (auto it = normal.begin(); it != normal.end(); ++it) {
        folder /= *it;
        // The outermost match wins: "/u/Attachments/x/Attachments/f" gives "/u/Attachments". A
        // file that is itself called "Attachments" has nothing after it and does not count.
        if (*it == "Attachments" && std::next(it) != normal.end()) return folder;
    }
    return std::nullopt;
}

bool isInside(const fs::path& file, const fs::path& folder) {
    // Compares whole components, not text, so "/a/Attachments2/f" is not inside "/a/Attachments".
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return end == folder.end() && file != folder;
}

bool isPicture(AttachmentKind kind) { return kind == AttachmentKind::image || kind == AttachmentKind::sticker; }

}  // namespace

std::optional<fs::path> resolved(const fs::path& path) {
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (error) return std::nullopt;
    return real;
}

bool sizeIsClose(std::int64_t actual, std::int64_t recorded) {
    // A file rewritten in place (metadata added or dropped) may differ a little.
    const std::int64_t slack = std::max<std::int64_t>(16 * 1024, recorded / 20);
    // A recorded 1,000,000 bytes allows 50,000 either way, so 950,000 to 1,050,000 pass. Below
    // 327,680 recorded bytes the fixed 16 KiB is the larger slack.
    return actual >= 0 && recorded >= 0 && actual >= recorded - slack && actual <= recorded + slack;
}

Source checkSource(const Attachment& attachment) {
    if (attachment.missing || !attachment.path || !isRegularFile(*attachment.path)) return {};
    const auto folder = attachmentsFolderOf(*attachment.path);
    // Both sides are resolved before they are compared. A link above the folder then changes both
    // alike, while a link inside it that leads elsewhere puts the file outside.
    const auto realFolder = folder ? resolved(*folder) : std::nullopt;
    const auto file = resolved(*attachment.path);
    if (!realFolder || !file || !isInside(*file, *realFolder)) return {SourceState::untrusted, {}};
    std::error_code error;
    const auto size = fs::file_size(*file, error);
    if (error || !sizeIsClose(static_cast<std::int64_t>(size), attachment.bytes)) return {SourceState::untrusted, {}};
    if (isPicture(attachment.kind) && !ImageDecoder::fromFile(file->string(), 64, ImageDecoder::Alpha::keep))
        return {SourceState::notPicture, {}};
    return {SourceState::usable, *file};
}

void dropSourcePaths(ThreadArchive& archive) {
    for (Message& message : archive.messages)
        for (Attachment& attachment : message.attachments) attachment.path.reset();
}

std::optional<Found> find(const std::filesystem::path& folder, const Attachment& attachment) {
    if (auto stored = storedFile(folder, attachment.original)) return Found{*stored, Step::original};
    if (Source source = checkSource(attachment); source.state == SourceState::usable) {
        return Found{std::move(source.path), Step::sourcePath};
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
    // The decoder gets a bare pointer and no row stride, so rows must follow each other without
    // padding: 100 pixels wide means exactly 400 bytes. The null test comes first because a failed
    // allocation has no bits to write to.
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
