#pragma once
// Opening attachment files named by a database the user picked. Such a path
// may name anything: only a regular file is opened, never a FIFO (which would
// block), a device or a folder, and only the file the path names is read.

#include <cstddef>
#include <optional>
#include <string>

namespace saylark {

class RegularFile {
public:
    // The file at `path` opened for reading, or nothing when the path does
    // not name a readable regular file.
    static std::optional<RegularFile> open(const std::string& path);

    // Up to `limit` bytes from the start of the file at `path`; nothing when
    // it is no readable regular file or reading fails.
    static std::optional<std::string> readPrefix(const std::string& path, std::size_t limit);

    RegularFile(RegularFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int descriptor() const noexcept { return fd_; }

    // Reads up to `size` bytes; 0 at the end of the file, -1 on error.
    long read(void* buffer, std::size_t size);

private:
    explicit RegularFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace saylark
