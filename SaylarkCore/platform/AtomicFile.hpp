#pragma once
// Replacing a file's contents atomically: the bytes go into a new temporary
// file in the same folder, which is flushed to disk and then renamed over the
// target, and the folder is flushed so the rename itself survives a crash.
// Readers see the old file or the new one, never a part of either; when
// anything fails the target is untouched and the temporary file is removed.
// A symbolic link at the target's name is replaced by the new file; the file
// it pointed to is left alone. Callable from any thread; nothing is shared.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace saylark::AtomicFile {

enum class Protection {
    standard,  // readable as the process's umask allows (0666 & ~umask)
    complete,  // owner only (0600)
};

// Writes bytes to path atomically. Throws std::system_error.
void write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
           Protection protection = Protection::standard);

// The new contents of a file being replaced by writeInPieces(), written to
// its temporary file as they come. What is written starts on its way to disk
// at once, in the background, so that the final flush has little left to
// wait for. Used by one thread at a time.
class Writer {
public:
    // Appends the bytes. Throws std::system_error.
    void append(std::span<const std::uint8_t> bytes);
    // Overwrites bytes appended already, at `offset` from the start. Throws
    // std::system_error.
    void overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    std::uint64_t size() const { return size_; }

    Writer(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

private:
    int fd_;
    std::string name_;
    std::uint64_t size_ = 0;
    std::uint64_t sent_ = 0;  // the bytes before this are on their way to disk
};

// Writes what `fill` writes to path atomically, as write() does: the target
// changes only once fill has returned and the whole file is on disk. An
// exception from fill leaves the target untouched, removes the temporary
// file and passes through unchanged. Throws std::system_error.
void writeInPieces(const std::filesystem::path& path, Protection protection, const std::function<void(Writer&)>& fill);

// The same for a file named `name` directly inside the open folder `folderFd`.
// The name must be one path component (no "/", not "." or ".."); it is
// resolved only inside that folder and a symbolic link of that name is
// replaced, never followed.
void writeInFolder(int folderFd, std::string_view name, std::span<const std::uint8_t> bytes,
                   Protection protection = Protection::standard);

// Copies the regular file `source` to `destination` the same way, streaming
// it in pieces (the whole file is never in memory). Throws std::system_error:
// the source cannot be read or is not a regular file, the destination's
// folder is missing or not writable, or the destination is a folder.
void copyFile(const std::filesystem::path& source, const std::filesystem::path& destination,
              Protection protection = Protection::standard);

}  // namespace saylark::AtomicFile
