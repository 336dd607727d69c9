#pragma once
// Where an attachment's file lies on this machine, and its picture.
//
// The best file of an attachment is, first match wins: the full-size copy
// stored in the conversation's "previews" folder under its `original` name,
// its source file (see `checkSource`), the stored preview under its `preview`
// name. A stored name that is not one plain path component ("", ".", "..",
// anything with "/") counts as absent; a file exists only when it is a
// regular file (a folder, FIFO or device at the path does not count).
//
// A source path comes from a database or an archive, so it is used only
// when it still names the attachment's own file: the path lies inside a
// folder named "Attachments" (the Messages database's own attachments
// folder) and, every link resolved, so does the file; its size is close to
// the recorded one; and a picture (image or sticker) reads as one, by its
// header. Anything else is not the file the message had, and is neither
// shown, opened nor packed.
//
// Thread contract: plain functions of their arguments, callable from any
// thread. `checkSource`, `find` and `isOriginalFile` read a picture's
// header; `decodeImage` decodes and belongs on a worker.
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

// What a source path names now.
enum class SourceState {
    absent,      // missing, no path, or no regular file there
    usable,      // the attachment's own file
    untrusted,   // a file outside its attachments folder, or of another size
    notPicture,  // a picture by its record, but the file reads as none
};

struct Source {
    SourceState state = SourceState::absent;
    std::filesystem::path path;  // resolved; set when usable
    friend bool operator==(const Source&, const Source&) = default;
};

// `path` with every link resolved, when it exists.
std::optional<std::filesystem::path> resolved(const std::filesystem::path& path);

// Whether `actual` bytes on disk are close enough to the `recorded` size.
bool sizeIsClose(std::int64_t actual, std::int64_t recorded);

// The state of `attachment`'s source path.
Source checkSource(const Attachment& attachment);

// Clears every attachment's source path, which names a file on the computer
// the archive was made on (an imported or packed archive keeps its stored
// previews and copies only).
void dropSourcePaths(ThreadArchive& archive);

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
