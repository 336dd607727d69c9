/*
 * Opening checks the file type twice, by path before the open and by descriptor after it, because
 * the path may change in between. The resulting object owns the descriptor, hands it on when moved
 * and closes it when destroyed. readPrefix builds on open and read, and so accepts the same files.
 */
#include "SaylarkCore/platform/RegularFile.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saylark {

std::optional<RegularFile> RegularFile::open(const std::string& path, Links links, Refusal* why) {
    Refusal ignored;
    Refusal& reason = why ? *why : ignored;
    reason = Refusal::cannotOpen;
    // c_str() ends at the first NUL, so a path holding one would open a different, shorter name.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    struct stat before {};
    // Look before opening: opening some devices has effects of its own.
    const int looked = links == Links::follow ? ::stat(path.c_str(), &before) : ::lstat(path.c_str(), &before);
    if (looked != 0) return std::nullopt;
    if (!S_ISREG(before.st_mode)) {
        reason = Refusal::notAFile;
        return std::nullopt;
    }
    // O_NONBLOCK keeps open() from waiting should the path have been swapped
    // for a FIFO in between; fstat then sees what was really opened.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // O_NOFOLLOW fails with ELOOP on a link, so one that appeared after lstat gets the same
        // reason as one lstat saw.
        if (errno == ELOOP) reason = Refusal::notAFile;
        return std::nullopt;
    }
    // Owned from here on, so the early returns below close the descriptor.
    RegularFile file(fd, 0);
    struct stat after {};
    if (::fstat(fd, &after) != 0) return std::nullopt;
    if (!S_ISREG(after.st_mode)) {
        reason = Refusal::notAFile;
        return std::nullopt;
    }
    file.size_ = std::uint64_t(after.st_size);
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return file;
}

std::optional<std::string> RegularFile::readPrefix(const std::string& path, std::size_t limit) {
    auto file = open(path);
    if (!file) return std::nullopt;
    std::string out;
    char buffer[64 * 1024];
    while (out.size() < limit) {
        // With a limit of 100000, full reads ask for 65536 and then 34464 bytes; a short read just
        // goes round again.
        const std::size_t want = std::min(sizeof buffer, limit - out.size());
        const long got = file->read(buffer, want);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    // Without this test, a self-move would close the descriptor and then lose it.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

long RegularFile::read(void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        // A signal arriving before any data is no failure, so the read is repeated; a short count
        // is returned as it is.
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

}  // namespace saylark
