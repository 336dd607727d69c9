// The settings file check before the first read: what is not a regular file
// is set aside (a FIFO would block start-up), a regular file or a link to one
// is kept.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "support/TestSupport.hpp"
#include "shell/SettingsFile.hpp"

namespace saylark::app {
namespace {
namespace fs = std::filesystem;

// Puts something different at the settings path on each turn, runs the check and looks at what the
// folder holds afterwards. What is set aside must remain there under a hidden name, and what is
// kept must still be at its own path. Names are sorted because a directory iterator gives them in
// no fixed order.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SettingsFile, WhatIsNoRegularFileIsSetAsideAndAFileOrItsLinkIsKept) {
    saylark::test::TempDir dir;
    const fs::path file = dir / "saylark.conf";
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ, used by the FIFO case, can only leave a void function.
        std::function<void()> make;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
        {"a folder", [&] { fs::create_directory(file); }, false},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", file); }, false},
        {"a dangling link", [&] { fs::create_symlink(dir / "gone", file); }, false},
        {"a regular file", [&] { std::ofstream(file) << "[General]\n"; }, true},
        {"a link to a regular file",
         [&] {
             std::ofstream(dir / "real.conf") << "[General]\n";
             fs::create_symlink(dir / "real.conf", file);
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case needs the path free, or making its entry would fail. remove_all() removes a
        // link itself and not its target, so the device is left alone.
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        c.make();
        SettingsFile::setAsideIfNotRegular(file);
        const auto names = namesIn(dir.path());
        // symlink_status() looks at the entry itself. Following the link would report a dangling
        // one as absent even if it had been left in place.
        EXPECT_EQ(fs::exists(fs::symlink_status(file)), c.kept) << c.what;
        if (!c.kept) {
            ASSERT_EQ(names.size(), 1u) << c.what;
            EXPECT_TRUE(names[0].starts_with(".saylark.conf.old-")) << c.what << ": " << names[0];
        }
    }
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    SettingsFile::setAsideIfNotRegular(file);
    EXPECT_TRUE(namesIn(dir.path()).empty()) << "no file: nothing to do";
}

}  // namespace
}  // namespace saylark::app
