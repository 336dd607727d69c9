// Names from outside that must stay inside their folder.

#include "SaylarkCore/platform/PathComponent.hpp"

#include <gtest/gtest.h>

#include <string>

namespace saylark {
namespace {

TEST(PathComponent, OnlyOnePlainComponentPasses) {
    struct Row {
        std::string name;
        bool plain;
    };
    // The last row gives its length of 3, since a string built from the bare literal would stop at
    // the NUL and hold only "a". Two dots are refused as a whole name, not as part of "..hidden"
    // or "a..b".
    const Row rows[] = {
        {"IMG_0001.heic", true},
        {"..hidden", true},
        {"a..b", true},
        {" ", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"/etc/passwd", false},
        {"dir/", false},
        {std::string("a\0b", 3), false},
    };
    for (const Row& row : rows) EXPECT_EQ(PathComponent::isPlain(row.name), row.plain) << '"' << row.name << '"';
}

}  // namespace
}  // namespace saylark
