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
#include <span>
#include <string_view>

namespace saylark::AtomicFile {

enum class Protection {
    standard,  // readable as the process's umask allows (0666 & ~umask)
    complete,  // owner only (0600)
};

// Writes bytes to path atomically. Throws std::system_error.
void write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
           Protection protection = Protection::standard);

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
