#pragma once
// Where an attachment's file lies on this machine, and its picture.
//
// The best file of an attachment is, first match wins: the full-size copy
// stored in the conversation's "previews" folder under its `original` name,
// the file at its source `path` (not when the attachment is `missing`), the
// stored preview under its `preview` name. A stored name that is not one
// plain path component ("", ".", "..", anything with "/") counts as absent;
// a file exists only when it is a regular file (a folder, FIFO or device at
// the path does not count). Nothing is read to answer.
//
// Thread contract: plain functions of their arguments, callable from any
// thread; `fullImage` decodes and belongs on a worker.
#include <QImage>
#include <filesystem>
#include <optional>
#include <string>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app::AttachmentFiles {

// Which lookup step found the file.
enum class Step { original, sourcePath, preview };

struct Found {
    std::filesystem::path path;
    Step step = Step::original;
    friend bool operator==(const Found&, const Found&) = default;
};

// The longer side of the viewer's full picture.
inline constexpr int fullImagePixels = 4096;

// Whether a regular file lies at `path` (following a symbolic link).
bool isRegularFile(const std::filesystem::path& path);

// The stored file `name` in the conversation folder's "previews", when it is
// a plain name and a regular file lies there.
std::optional<std::filesystem::path> storedFile(const std::filesystem::path& folder,
                                                const std::optional<std::string>& name);

// The best file of `attachment` of the conversation in `folder`.
std::optional<Found> find(const std::filesystem::path& folder, const Attachment& attachment);

// Whether the file in use is the attachment's own picture rather than its
// stored preview: false without a file.
bool isOriginalFile(const std::filesystem::path& folder, const Attachment& attachment);

// The picture in the file at `path` with its longer side at most `maxPixel`
// (never enlarged), upright, sRGB, alpha kept; a null image when the file is
// absent or no picture. Decodes on the calling thread.
QImage decodeImage(const std::string& path, int maxPixel);
// The same for a picture held in memory.
QImage decodeImage(const Bytes& data, int maxPixel);

}  // namespace saylark::app::AttachmentFiles
