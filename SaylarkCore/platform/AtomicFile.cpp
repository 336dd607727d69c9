#include "SaylarkCore/platform/AtomicFile.hpp"

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SaylarkCore/platform/PathComponent.hpp"

namespace saylark::AtomicFile {

namespace {

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Closes a descriptor on every path; an error of this close is ignored
// because the success path closes explicitly and checks.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(Descriptor&& other) noexcept : fd(other.release()) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

void writeAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno, "cannot write " + name);
        }
        bytes = bytes.subspan(std::size_t(n));
        offset += std::uint64_t(n);
    }
}

// Pages written are sent to disk in the background once this many have
// gathered; the final fsync then waits only for the last of them.
constexpr std::uint64_t kSendEvery = std::uint64_t(1) << 20;

// Starts writing back the range without waiting for it. Only a head start
// for the fsync that follows, which reports any error: none is reported here.
void startWriteback(int fd, std::uint64_t offset, std::uint64_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
    (void)::sync_file_range(fd, off_t(offset), off_t(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)length;
#endif
}

std::string temporaryName(std::string_view name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string out = "." + std::string(name.substr(0, 200)) + ".tmp-";
    for (int i = 0; i < 10; ++i) out += kLetters[random() % (sizeof kLetters - 1)];
    return out;
}

// Makes a temporary file beside `target` in the folder, lets `fill` write it
// through a Writer,
// flushes it and renames it over the target, then flushes the folder. The
// temporary goes again whenever anything fails.
template <class Fill>
void replaceInFolder(int folderFd, std::string_view name, Protection protection, Fill&& fill) {
    const std::string target(name);
    if (!PathComponent::isPlain(name)) fail(EINVAL, "cannot write a file named \"" + target + "\"");
    const mode_t mode = protection == Protection::complete ? 0600 : 0666;

    std::string temp;
    Descriptor file;
    for (int attempt = 0; file.fd < 0; ++attempt) {
        temp = temporaryName(name);
        file.fd = ::openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file.fd < 0 && (errno != EEXIST || attempt == 20)) fail(errno, "cannot create a file next to " + target);
    }
    try {
        // O_CREAT's mode is narrowed by the umask; complete protection must
        // not depend on it being strict enough, nor widen beyond 0600.
        if (protection == Protection::complete && ::fchmod(file.fd, 0600) != 0) fail(errno, "cannot protect " + target);
        Writer writer(file.fd, target);
        fill(writer);
        if (::fsync(file.fd) != 0) fail(errno, "cannot write " + target);
        if (::close(file.release()) != 0) fail(errno, "cannot write " + target);
        if (::renameat(folderFd, temp.c_str(), folderFd, target.c_str()) != 0) fail(errno, "cannot replace " + target);
    } catch (...) {
        ::unlinkat(folderFd, temp.c_str(), 0);
        throw;
    }
    // The rename is durable once the folder's entry is on disk. Some file
    // systems refuse fsync on folders (EINVAL); the file itself is safe then.
    if (::fsync(folderFd) != 0 && errno != EINVAL && errno != EROFS) fail(errno, "cannot write " + target);
}

Descriptor openFolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) fail(errno, "cannot open the folder of " + path.string());
    return dir;
}

}  // namespace

void Writer::append(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const std::size_t take = std::size_t(std::min<std::uint64_t>(bytes.size(), kSendEvery - (size_ - sent_)));
        writeAt(fd_, size_, bytes.first(take), name_);
        size_ += take;
        bytes = bytes.subspan(take);
        if (size_ - sent_ == kSendEvery) {
            startWriteback(fd_, sent_, kSendEvery);
            sent_ = size_;
        }
    }
}

void Writer::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (offset > size_ || bytes.size() > size_ - offset) fail(EINVAL, "cannot write " + name_ + " past its end");
    writeAt(fd_, offset, bytes, name_);
}

void writeInFolder(int folderFd, std::string_view name, std::span<const std::uint8_t> bytes, Protection protection) {
    replaceInFolder(folderFd, name, protection, [&](Writer& out) { out.append(bytes); });
}

void write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, Protection protection) {
    writeInPieces(path, protection, [&](Writer& out) { out.append(bytes); });
}

void writeInPieces(const std::filesystem::path& path, Protection protection, const std::function<void(Writer&)>& fill) {
    const Descriptor dir = openFolderOf(path);
    replaceInFolder(dir.fd, path.filename().string(), protection, fill);
}

void copyFile(const std::filesystem::path& source, const std::filesystem::path& destination, Protection protection) {
    Descriptor in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) fail(errno, "cannot read " + source.string());
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) fail(errno, "cannot read " + source.string());
    if (!S_ISREG(st.st_mode)) fail(EINVAL, source.string() + " is not a file");
    const Descriptor dir = openFolderOf(destination);
    // renameat would refuse a folder too, but only after the whole copy.
    struct stat target {};
    if (::fstatat(dir.fd, destination.filename().c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(target.st_mode))
        fail(EISDIR, "cannot replace the folder " + destination.string());
    replaceInFolder(dir.fd, destination.filename().string(), protection, [&](Writer& out) {
        std::vector<std::uint8_t> buffer(std::size_t(1) << 20);
        for (;;) {
            const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(errno, "cannot read " + source.string());
            }
            if (n == 0) break;
            out.append(std::span<const std::uint8_t>(buffer.data(), std::size_t(n)));
        }
    });
}

}  // namespace saylark::AtomicFile
