#include "SaylarkCore/platform/ResourcePaths.hpp"

#include <cstdlib>
#include <system_error>

#ifndef SAYLARK_BUILD_RESOURCES_DIR
#error "the build defines SAYLARK_BUILD_RESOURCES_DIR as the build's resource folder"
#endif
#ifndef SAYLARK_BUILD_PLUGIN_DIR
#error "the build defines SAYLARK_BUILD_PLUGIN_DIR as the build's folder of loadable parts"
#endif

namespace saylark::ResourcePaths {

namespace fs = std::filesystem;

namespace {

// The folder `relative` to the one above the running executable's
// ("../share/saylark"), or an empty path when the executable cannot be found
// or the folder is not there.
fs::path besideExecutable(const fs::path& relative) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    fs::path candidate = exe.parent_path().parent_path() / relative;
    if (!fs::is_directory(candidate, ec)) return {};
    return candidate;
}

}  // namespace

fs::path root() {
    if (const char* env = std::getenv("SAYLARK_RESOURCES"); env != nullptr && *env != '\0') return fs::path(env);
    if (fs::path beside = besideExecutable("share/saylark"); !beside.empty()) return beside;
    return fs::path(SAYLARK_BUILD_RESOURCES_DIR);
}

fs::path brandAssets() { return root() / "BrandAssets"; }

fs::path plugins() {
    if (fs::path beside = besideExecutable("lib/saylark"); !beside.empty()) return beside;
    return fs::path(SAYLARK_BUILD_PLUGIN_DIR);
}

}  // namespace saylark::ResourcePaths
