#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SaylarkCore/platform/ResourcePaths.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

TEST(ResourcePaths, EnvironmentOverridesThenBesideTheExecutable) {
    unsetenv("SAYLARK_RESOURCES");
    // The tests run from build/bin, so the build's share/saylark is beside them.
    const fs::path found = ResourcePaths::root();
    EXPECT_TRUE(fs::equivalent(found, fs::path(SAYLARK_BINARY_DIR) / "share" / "saylark")) << found;
    EXPECT_EQ(ResourcePaths::brandAssets(), found / "BrandAssets");

    setenv("SAYLARK_RESOURCES", "/no/such/place", 1);
    EXPECT_EQ(ResourcePaths::root(), fs::path("/no/such/place"));  // taken as given, even when absent
    setenv("SAYLARK_RESOURCES", "", 1);
    EXPECT_EQ(ResourcePaths::root(), found);  // empty means unset
    unsetenv("SAYLARK_RESOURCES");
}

TEST(ResourcePaths, PartsBesideTheExecutableElseTheBuildsFolder) {
    // The tests run from build/bin; build/lib/saylark exists once the
    // application's parts are built, and is the build's own folder besides.
    EXPECT_EQ(ResourcePaths::plugins().lexically_normal(),
              (fs::path(SAYLARK_BINARY_DIR) / "lib" / "saylark").lexically_normal());
}

}  // namespace
}  // namespace saylark
