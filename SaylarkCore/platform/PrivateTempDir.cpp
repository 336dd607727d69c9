#include "SaylarkCore/platform/PrivateTempDir.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SaylarkCore/base/SaylarkError.hpp"

namespace saylark::PrivateTempDir {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(int code, const std::string& what) {
    throw std::system_error(code, std::generic_category(), what);
}

// A folder only its owner, this user, can read, write or enter.
bool isPrivateFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 && (st.st_mode & 0700) == 0700;
}

// Not $XDG_RUNTIME_DIR first: it is usually a small in-memory file system,
// and a snapshot of a large Messages database would not fit there. The base
// folder is private whatever its parent, so the shared temporary folder is safe.
fs::path parentFolder() {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp != nullptr && tmp[0] == '/') return tmp;
    return "/tmp";
}

bool processAlive(long pid) {
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno == EPERM;  // it exists but belongs to someone else
}

enum class Claim { ours, unsafe, failed };

// Makes `path` a folder (0700) when absent. A folder that is ours (lstat: not
// a link, owned by this user) is set to 0700 through a descriptor opened
// without following links, so a wrong mode is repaired; anything else is
// left alone and `unsafe`. `failed` (errno set) when it cannot be made.
Claim claimFolder(const fs::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return Claim::failed;
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return Claim::failed;
    if (!S_ISDIR(named.st_mode) || named.st_uid != ::geteuid()) return Claim::unsafe;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Claim::unsafe;
    struct stat opened {};
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    const bool repaired = same && ((opened.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return repaired ? Claim::ours : Claim::unsafe;
}

// "$XDG_RUNTIME_DIR/saylark" when the runtime folder is a folder of ours.
std::optional<fs::path> runtimeBase() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return std::nullopt;
    struct stat st {};
    if (::lstat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return std::nullopt;
    const fs::path path = fs::path(runtime) / "saylark";
    if (claimFolder(path) != Claim::ours) return std::nullopt;
    return path;
}

// A fresh folder "<prefix><pid>-XXXXXX" in `parent` made for this process,
// found again by later calls; those of ended processes are removed on the way.
std::optional<fs::path> freshBase(const fs::path& parent, const std::string& prefix) {
    std::optional<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = ownerPid(it->path().filename().string(), prefix);
        struct stat st {};
        if (pid <= 0 || ::lstat(it->path().c_str(), &st) != 0 || !isPrivateFolder(st)) continue;
        if (pid == ::getpid() && !found) found = it->path();
        else if (pid != ::getpid() && !processAlive(pid)) fs::remove_all(it->path(), ec);  // never follows links
    }
    if (found) return found;
    std::string templ = (parent / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) return std::nullopt;
    return fs::path(templ);
}

// Makes `path` a folder (0700) when absent and checks that it is a private
// folder of ours. lstat, not stat: a symbolic link planted under this name
// is refused, never followed.
void ensurePrivateFolder(const fs::path& path, const char* unsafe) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) fail(errno, "cannot create " + path.string());
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) fail(errno, "cannot inspect " + path.string());
    if (!isPrivateFolder(st)) fail(EACCES, unsafe + path.string());
}

}  // namespace

fs::path base() {
    // The parent folders of temporary space are sticky, so once the folder
    // is ours nobody else can replace it.
    const fs::path parent = parentFolder();
    const std::string name = "saylark-" + std::to_string(::geteuid());
    const fs::path usual = parent / name;
    const Claim claim = claimFolder(usual);
    if (claim == Claim::ours) return usual;
    const int reason = errno;
    // Someone else's folder, a link or a file under our name: a folder of our own elsewhere.
    if (auto runtime = runtimeBase()) return *runtime;
    if (auto fresh = freshBase(parent, name + "-")) return *fresh;
    if (claim == Claim::unsafe) throw SaylarkError::unsafeTemporaryFolder(usual.string());
    fail(reason, "cannot create " + usual.string());
}

fs::path namedFolder(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
        fail(EINVAL, "bad work folder name");
    }
    const fs::path path = base() / std::string(name);
    ensurePrivateFolder(path, "unsafe work folder ");
    return path;
}

fs::path makeFolder(std::string_view prefix) {
    if (prefix.find('/') != std::string_view::npos) fail(EINVAL, "bad work folder prefix");
    std::string templ = (base() / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) fail(errno, "cannot create a work folder in " + base().string());
    return templ;
}

long ownerPid(std::string_view name, std::string_view prefix) noexcept {
    if (prefix.empty() || name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
    name.remove_prefix(prefix.size());
    long pid = 0;
    std::size_t i = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        pid = pid * 10 + (name[i] - '0');
        if (pid > INT_MAX) return -1;
    }
    // At least one digit, then "-" and a non-empty suffix.
    if (i == 0 || i + 1 >= name.size() || name[i] != '-' || pid <= 0) return -1;
    return pid;
}

int removeStale(std::string_view prefix) noexcept {
    int removed = 0;
    try {
        const fs::path dir = base();
        const long self = ::getpid();
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const long pid = ownerPid(it->path().filename().string(), prefix);
            if (pid <= 0 || pid == self || processAlive(pid)) continue;
            std::error_code kindError;
            if (!fs::is_directory(it->symlink_status(kindError)) || kindError) continue;
            std::error_code removeError;
            fs::remove_all(it->path(), removeError);  // removes links themselves, never their targets
            if (!removeError) ++removed;
        }
    } catch (...) {
        // No usable base folder or no memory: nothing can be tidied now.
    }
    return removed;
}

}  // namespace saylark::PrivateTempDir
