#pragma once
// Reading a whole file into memory. The bytes are read, never memory-mapped:
// a mapped file that another process truncates kills the reader with SIGBUS
// on its next access, and on Linux nothing stops another process from
// truncating a regular file that we can read. Only regular files are read
// (see RegularFile), up to a size the caller fits to the file's kind.
// Stateless; any thread.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

#include "SaylarkCore/platform/RegularFile.hpp"

namespace saylark::FileBytes {

// Why a file was not read.
enum class Problem { cannotOpen, notAFile, tooLarge, cannotRead };

class Failure : public std::runtime_error {
public:
    Failure(Problem problem, const std::string& what) : std::runtime_error(what), problem_(problem) {}
    Problem problem() const noexcept { return problem_; }

private:
    Problem problem_;
};

inline constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

// Every byte of the regular file at path, up to its end at the time of
// reading. Throws Failure when it cannot be opened, is no regular file (a
// folder, FIFO, device or socket; a symbolic link too when `links` refuses
// them), holds more than maxBytes, or reading fails.
std::vector<std::uint8_t> read(const std::filesystem::path& path, std::uint64_t maxBytes = unlimited,
                               RegularFile::Links links = RegularFile::Links::follow);

}  // namespace saylark::FileBytes
