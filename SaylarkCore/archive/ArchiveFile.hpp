#pragma once
// The archive file: one saved conversation with its embedded files.
//
//   offset  width  field
//   0       8      magic "SAYLARKS"
//   8       4      version, 1
//   12      8      payload length N
//   20      N      payload: the archive's compact JSON, LZFSE-compressed
//   20+N    4      entry count C
//   24+N    ...    C entries, ascending by name: name length (2), name
//                  (UTF-8), data length (4), data
//
// Integers are unsigned little-endian; there is no padding, alignment,
// checksum or terminator, and readers ignore anything after the last entry.
// Readers never fail because of the entry table: a damaged table yields fewer
// embedded files. Every operation is stateless and may run on any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::ArchiveFile {

// Embedded files by name. A std::map orders names by their bytes, which for
// UTF-8 is the order of code points: the order the entries are written in.
using Files = std::map<std::string, Bytes>;

struct Contents {
    ThreadArchive archive;
    Files files;
};

inline constexpr std::uint32_t version = 1;
inline constexpr std::string_view fileExtension = "saylark";
inline constexpr std::string_view typeIdentifier = "app.saylark.archive";

// The eight bytes every archive file begins with.
std::span<const std::uint8_t, 8> magic();

// The bytes of a whole archive file. Throws the JSON encoder's error
// unchanged, SaylarkError::badArchive("compression failed"), or badArchive
// for an embedded file whose name or size does not fit its length field, or a
// name that is not UTF-8.
Bytes data(const ThreadArchive& archive, const Files& files = {});

// The bytes of data(), written atomically to path, readable by its owner
// only. The document is compressed and written at once, segment by segment,
// so that the file is mostly on disk by the time the last segment is done.
// Throws data()'s errors and the file's (std::system_error) unchanged; after
// any of them the target is as it was and no part of the new file is left.
void write(const ThreadArchive& archive, const Files& files, const std::filesystem::path& path);

// Writes an archive file straight to disk, holding one embedded file in memory
// at a time. `files` pairs entry names with files on disk; files that cannot
// be read, are 4,294,967,295 bytes or larger, or whose name does not fit the
// format are left out, and the entry count says how many were written.
// Progress receives i / max(k, 1) before every 20th of the k readable files
// and 1.0 at the end. Throws badArchive("cannot write <name>") when the
// destination cannot be created, and write errors unchanged (the partial file
// stays). Success is reported only after the file is on disk.
using Progress = std::function<void(double)>;
void writeStreaming(const ThreadArchive& archive,
                    const std::vector<std::pair<std::string, std::filesystem::path>>& files,
                    const std::filesystem::path& destination, const Progress& progress = {});

// Reads and checks the archive file at path. Throws badArchive: "it could not
// be read", "not a saylark file", "made by a newer saylark", "it is cut
// short", "the conversation data is damaged".
Contents read(const std::filesystem::path& path);

// The same over the bytes of an archive file.
Contents read(std::span<const std::uint8_t> bytes);

// Reads the archive file at path and writes every embedded file, atomically,
// directly inside `folder` (created with its parents) under the last path
// component of its name; a later entry of the same name wins. Names are never
// resolved outside the folder and a symbolic link there is replaced, not
// followed; a name whose last component is empty, "." or ".." fails the
// unpack. The archive's title and the names of its people and topics come
// back without control characters or bidirectional overrides (it was made
// elsewhere). Throws the readers' errors, and file errors unchanged (files written
// before the error stay).
ThreadArchive unpack(const std::filesystem::path& path, const std::filesystem::path& folder);

// The JSON document exactly as stored in the payload; throws the encoder's error.
Bytes encodeJSON(const ThreadArchive& archive);
// An archive from its JSON document; throws badArchive("the conversation data is damaged").
ThreadArchive decodeJSON(std::span<const std::uint8_t> json);

}  // namespace saylark::ArchiveFile
