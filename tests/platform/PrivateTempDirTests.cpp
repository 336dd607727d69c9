#include "SaylarkCore/platform/PrivateTempDir.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR (and XDG_RUNTIME_DIR) somewhere for the life of the value.
class TempEnvironment {
public:
    TempEnvironment(const fs::path& tmp, const char* runtime = nullptr) {
        save("TMPDIR", tmpSaved_);
        save("XDG_RUNTIME_DIR", runtimeSaved_);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime, 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~TempEnvironment() {
        restore("TMPDIR", tmpSaved_);
        restore("XDG_RUNTIME_DIR", runtimeSaved_);
    }

private:
    static void save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) ::setenv(name, slot->c_str(), 1);
        else ::unsetenv(name);
    }
    std::optional<std::string> tmpSaved_, runtimeSaved_;
};

std::string baseName() { return "saylark-" + std::to_string(::geteuid()); }

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// The id of a process that has ended.
long deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(PrivateTempDir, BaseIsAPrivateFolderOfThisUserAndWorkFoldersAreMadeInIt) {
    test::TempDir tmp;
    TempEnvironment env(tmp.path());
    const fs::path base = PrivateTempDir::base();
    EXPECT_EQ(base, tmp / baseName());
    EXPECT_EQ(modeOf(base), 0700u);
    EXPECT_EQ(PrivateTempDir::base(), base) << "a second call reuses it";

    const fs::path a = PrivateTempDir::makeFolder("saylark-test-");
    const fs::path b = PrivateTempDir::makeFolder("saylark-test-");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), base);
    EXPECT_EQ(modeOf(a), 0700u);
    EXPECT_EQ(PrivateTempDir::ownerPid(a.filename().string(), "saylark-test-"), ::getpid());
}

TEST(PrivateTempDir, RefusesABaseThatIsNotPrivate) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& base, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"open to others", [](const fs::path& b, const fs::path&) {
             fs::create_directory(b);
             ::chmod(b.c_str(), 0755);
         }},
        {"a symbolic link to a private folder", [](const fs::path& b, const fs::path& e) {
             fs::create_directory(e);
             ::chmod(e.c_str(), 0700);
             fs::create_directory_symlink(e, b);
         }},
        {"a file", [](const fs::path& b, const fs::path&) { std::ofstream(b) << "x"; }},
    };
    for (const auto& c : cases) {
        test::TempDir tmp;
        TempEnvironment env(tmp.path());
        c.plant(tmp / baseName(), tmp / "elsewhere");
        EXPECT_THROW(PrivateTempDir::base(), std::system_error) << c.name;
        EXPECT_THROW(PrivateTempDir::makeFolder("saylark-test-"), std::system_error) << c.name;
    }
}

// The runtime folder is a small in-memory file system, too small for the
// snapshot of a large database: work folders go under the temporary folder.
TEST(PrivateTempDir, UsesTheTemporaryFolderNotTheRuntimeFolder) {
    test::TempDir tmp, runtime;
    TempEnvironment env(tmp.path(), runtime.path().c_str());
    EXPECT_EQ(PrivateTempDir::base(), tmp / baseName());
}

TEST(PrivateTempDir, RemovesOnlyTheFoldersOfEndedProcesses) {
    test::TempDir tmp;
    TempEnvironment env(tmp.path());
    const fs::path base = PrivateTempDir::base();
    const std::string dead = std::to_string(deadPid());
    const std::string prefix = "saylark-snapshot-";

    const fs::path stale = base / (prefix + dead + "-abc123");
    fs::create_directories(stale / "inner");
    std::ofstream(stale / "inner" / "snapshot.db") << "someone's messages";
    const fs::path mine = PrivateTempDir::makeFolder(prefix);
    const fs::path living = base / (prefix + "1-keep01");  // pid 1 is always alive
    fs::create_directory(living);
    const fs::path otherPrefix = base / ("saylark-export-" + dead + "-keep02");
    fs::create_directory(otherPrefix);
    const fs::path notOurs = base / (prefix + "notapid");
    fs::create_directory(notOurs);
    // A link named like a stale folder is never followed: its target stays.
    const fs::path target = tmp / "target";
    fs::create_directory(target);
    fs::create_directory_symlink(target, base / (prefix + dead + "-link01"));

    EXPECT_EQ(PrivateTempDir::removeStale(prefix), 1);
    EXPECT_FALSE(fs::exists(stale));
    for (const auto& kept : {mine, living, otherPrefix, notOurs, target}) EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST(PrivateTempDir, ReadsTheOwnerPidFromAFolderName) {
    const std::pair<const char*, long> cases[] = {
        {"p-123-abc", 123}, {"p-1-x", 1},     {"p-123", -1},   {"p-123-", -1}, {"p--abc", -1},
        {"p-0-abc", -1},    {"q-123-abc", -1}, {"p-12a-b", -1}, {"p-99999999999-x", -1},
    };
    for (const auto& [name, pid] : cases) EXPECT_EQ(PrivateTempDir::ownerPid(name, "p-"), pid) << name;
}

}  // namespace
}  // namespace saylark
