#pragma once
// Opening files whose paths come from outside: a database the user picked,
// the attachment paths it names, an archive someone sent, the library's own
// small files. Such a path may name anything, so only a regular file is
// opened, never a FIFO (which would block), a device (opening some has
// effects of its own; reading others never ends) or a folder, and opening
// never waits. Every function is stateless and may run on any thread; one
// RegularFile value is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace saylark {

class RegularFile {
public:
    // Whether a symbolic link as the path's last component is followed.
    enum class Links { follow, refuse };
    // Why a path was not opened.
    enum class Refusal { cannotOpen, notAFile };

    // The file at `path` opened for reading, or nothing when the path does
    // not name a readable regular file; `why` then says which.
    static std::optional<RegularFile> open(const std::string& path, Links links = Links::follow, Refusal* why = nullptr);

    // Up to `limit` bytes from the start of the file at `path`; nothing when
    // it is no readable regular file or reading fails.
    static std::optional<std::string> readPrefix(const std::string& path, std::size_t limit);

    RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int descriptor() const noexcept { return fd_; }
    // The file's size when it was opened (it may change meanwhile).
    std::uint64_t size() const noexcept { return size_; }

    // Reads up to `size` bytes; 0 at the end of the file, -1 on error.
    long read(void* buffer, std::size_t size);

private:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace saylark
