#include "SaylarkCore/platform/Plugin.hpp"

#include <dlfcn.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"

namespace saylark::Plugin {

const void* calls(const std::string& name, int version) {
    const std::string file = "saylark-" + name + ".so";
    const auto path = ResourcePaths::plugins() / file;
    // The part keeps its own symbols: nothing it defines takes the place of
    // the application's, nor the other way round.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        throw SaylarkError::missingPart(why ? why : file);
    }
    const std::string symbol = "saylark_" + name + "_entry";
    const auto entry = reinterpret_cast<Entry (*)()>(::dlsym(handle, symbol.c_str()));
    if (entry == nullptr) throw SaylarkError::missingPart(file + " has no " + symbol);
    const Entry got = entry();
    if (got.version != version || got.calls == nullptr)
        throw SaylarkError::missingPart(file + " is of another build of saylark");
    return got.calls;
}

}  // namespace saylark::Plugin
