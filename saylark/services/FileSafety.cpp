/*
 * Creates owner-only folders and puts finished folders in place by renaming, so both paths must be
 * on one file system. moveIntoPlace() tries a plain rename, then an exchange, then a detour
 * through a name made by besides(). isSetAside() recognises that name, so the two must agree on
 * its form. Failed steps throw with their errno, while removing the old copy is best effort.
 */
#include "services/FileSafety.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "SaylarkCore/archive/UUID.hpp"

namespace saylark::app::FileSafety {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

constexpr const char* kAsideTag = ".old-";

// For "book" this gives ".book.old-" plus a random UUID, in the same parent folder so that a
// rename can reach it.
fs::path besides(const fs::path& path, const char* tag) {
    std::string name(1, '.');
    name.append(path.filename().string()).append(tag).append(UUID::random().text());
    return path.parent_path() / name;
}

}  // namespace

void makePrivateFolder(const fs::path& path) {
    if (path.empty()) return;
    const fs::path parent = path.parent_path();
    // The recursion ends at an existing parent or at the root, whose parent path is itself.
    if (!parent.empty() && parent != path && !fs::exists(parent)) makePrivateFolder(parent);
    // EEXIST passes, since another process may have just made the folder; the check below then
    // rejects a plain file of that name. An existing folder keeps its mode.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) fail(errno, "cannot create " + path.string());
    std::error_code ec;
    if (!fs::is_directory(path, ec)) fail(ENOTDIR, "cannot create " + path.string());
}

void moveIntoPlace(const fs::path& staging, const fs::path& destination) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as occupied.
    if (!fs::exists(fs::symlink_status(destination, ec))) {
        if (::rename(staging.c_str(), destination.c_str()) != 0) fail(errno, "cannot move " + staging.string());
        return;
    }
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0) {
        removeQuietly(staging);  // now holds the old copy
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) fail(errno, "cannot move " + staging.string());
#endif
    // No exchange here: rename the old copy aside first, and back on failure.
    const fs::path aside = besides(destination, kAsideTag);
    if (::rename(destination.c_str(), aside.c_str()) != 0) fail(errno, "cannot move " + destination.string());
    if (::rename(staging.c_str(), destination.c_str()) != 0) {
        // Saved first, because the rename back can overwrite errno.
        const int error = errno;
        ::rename(aside.c_str(), destination.c_str());
        fail(error, "cannot move " + staging.string());
    }
    removeQuietly(aside);
}

bool isSetAside(const fs::path& path) {
    const std::string name = path.filename().string();
    // The last tag counts: ".a.old-b.old-" plus a UUID still leaves just the UUID to parse.
    const std::size_t tag = name.rfind(kAsideTag);
    return name.starts_with('.') && tag != std::string::npos &&
           UUID::parse(std::string_view(name).substr(tag + std::char_traits<char>::length(kAsideTag))).has_value();
}

void removeQuietly(const fs::path& path) noexcept {
    std::error_code ec;
    fs::remove_all(path, ec);
}

}  // namespace saylark::app::FileSafety
