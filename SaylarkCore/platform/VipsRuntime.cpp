#include "SaylarkCore/platform/VipsRuntime.hpp"

#include <vips/vips.h>

namespace saylark::VipsRuntime {

namespace {

void dropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

bool start() {
    static const bool started = [] {
        if (VIPS_INIT("saylark") != 0) return false;
        vips_cache_set_max(0);
        // The program writes no diagnostic log: libvips' warnings about files
        // (an ignored colour profile, a truncated photo) are dropped.
        g_log_set_handler(
            "VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
            dropMessage, nullptr);
        return true;
    }();
    return started;
}

}  // namespace saylark::VipsRuntime
