#pragma once
// A file written front to back in place (not atomically), for output too large
// to assemble in memory first. Success is reported only once the data are on
// disk: finish() flushes and closes and throws when either fails, so a write
// error that the system reports late is not lost. A file that is not finished
// is closed when the value goes away and stays as far as it was written.

#include <cstdint>
#include <filesystem>
#include <span>

namespace saylark {

class OutputFile {
public:
    // Creates the file empty (an existing file is emptied). Throws
    // std::system_error when it cannot be opened for writing.
    explicit OutputFile(const std::filesystem::path& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends the bytes. Throws std::system_error.
    void write(std::span<const std::uint8_t> bytes);
    // Overwrites bytes already written, at the given offset from the start.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    std::uint64_t size() const { return size_; }
    // Flushes to disk and closes. Throws std::system_error.
    void finish();

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace saylark
