/*
 * Sends bytes to one descriptor at explicit offsets; appending is an overwrite at the current end.
 * The descriptor is also the state: once finish() sets it to -1, writes throw and another finish()
 * does nothing.
 */
#include "SaylarkCore/platform/OutputFile.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace saylark {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) fail("cannot create", path);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    writeAt(size_, bytes);
    size_ += bytes.size();
}

void OutputFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) {
        errno = EBADF;
        fail("cannot write", path_);
    }
    // pwrite may take only part: if 4 of 10 bytes at offset 100 go out, the next turn writes 6 at
    // 104.
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path_);
        }
        bytes = bytes.subspan(std::size_t(n));
        offset += std::uint64_t(n);
    }
}

void OutputFile::finish() {
    if (fd_ < 0) return;
    if (::fsync(fd_) != 0) fail("cannot write", path_);
    const int fd = fd_;
    // Cleared before the close, so that if it fails and throws, the destructor does not close the
    // same descriptor number again.
    fd_ = -1;
    if (::close(fd) != 0) fail("cannot write", path_);
}

}  // namespace saylark
