#include "SaylarkCore/platform/VipsRuntime.hpp"

#include <vips/vips.h>

namespace saylark::VipsRuntime {

bool start() {
    static const bool started = [] {
        if (VIPS_INIT("saylark") != 0) return false;
        vips_cache_set_max(0);
        return true;
    }();
    return started;
}

}  // namespace saylark::VipsRuntime
