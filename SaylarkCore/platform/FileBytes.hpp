#pragma once
// Reading a whole file into memory. The bytes are read, never memory-mapped:
// a mapped file that another process truncates kills the reader with SIGBUS
// on its next access, and on Linux nothing stops another process from
// truncating a regular file that we can read.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace saylark::FileBytes {

// Every byte of the file at path, up to its end at the time of reading.
// Throws std::system_error when it cannot be opened or read (a folder
// included).
std::vector<std::uint8_t> read(const std::filesystem::path& path);

}  // namespace saylark::FileBytes
