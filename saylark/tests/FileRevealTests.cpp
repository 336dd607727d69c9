// Revealing a file without a session bus: xdg-open (a stub on PATH) is given
// the file's folder as one argument, and the callback hears that it started.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "AppTestSupport.hpp"
#include "shell/FileReveal.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

TEST(FileReveal, WithoutABusXdgOpenGetsTheFolder) {
    saylark::test::TempDir dir;
    const auto bin = dir / "bin";
    std::filesystem::create_directories(bin);
    const auto log = dir / "xdg-open.log";
    {
        // The block closes the stream before the script runs; Linux refuses to execute a file
        // still open for writing.
        std::ofstream stub(bin / "xdg-open");
        // The shell's printf repeats its format for each argument, so the log holds one bar per
        // argument: a path split at its spaces would end in "a|folder|with|spaces|" instead of a
        // single bar.
        stub << "#!/bin/sh\nprintf '%s|' \"$@\" >>'" << log.string() << "'\n";
    }
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // setenv may invalidate what getenv returned, so the values are copied; this pointer is later
    // only compared with null, to tell an unset variable from an empty one.
    const char* oldBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = oldBus ? oldBus : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);

    const auto folder = dir / "a folder with spaces";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "pack.saylark") << "x";
    std::optional<bool> started;
    FileReveal::reveal(QString::fromStdString((folder / "pack.saylark").string()), [&](bool ok) { started = ok; });
    // The callback and the stub's log come from different processes, so the wait covers both.
    EXPECT_TRUE(test::waitUntil([&] { return started.has_value() && std::filesystem::exists(log); }));
    EXPECT_TRUE(started.value_or(false));
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_EQ(text.str(), folder.string() + "|");

    ::setenv("PATH", oldPath.c_str(), 1);
    if (oldBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1); else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace saylark::app
