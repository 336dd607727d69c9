/*
 * Checks where temporary work folders are made, who may enter them and which leftovers are
 * removed, using real folders, links, modes and processes. Each test that calls base() first
 * points TMPDIR at a folder of its own through TempEnvironment, then plants what should already be
 * there, and only then makes the call. The environment belongs to the whole process, so these
 * tests cannot share a process in parallel. Expected names are built from the effective user id
 * and a process id, and several cases differ when run as root.
 */
#include "SaylarkCore/platform/PrivateTempDir.hpp"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR (and XDG_RUNTIME_DIR) somewhere for the life of the value.
class TempEnvironment {
public:
    // Both variables are saved before either is changed. Without a runtime argument
    // XDG_RUNTIME_DIR is removed rather than left alone, so the session's own runtime folder
    // cannot become the fallback and change a result.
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
    // The value is copied because the pointer from getenv may not outlive the next setenv. An
    // unset variable leaves the slot empty, which restore() turns back into unset rather than into
    // an empty string.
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

// Uses lstat so that a link is reported as itself, not as its target. The mask keeps the sticky
// and set-id bits, so 01777 is not mistaken for 0777.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// The id of a process that has ended.
long deadPid() {
    // The child leaves through _exit so that it runs none of the parent's exit handlers and
    // flushes none of its copied buffers. Waiting for it matters: until it is reaped, an ended
    // child still holds its process id and would look alive.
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

TEST(PrivateTempDir, RepairsTheModeOfItsOwnFolder) {
    // One mode lets others read, one lets everybody write and has the sticky bit, and one denies
    // the owner writing. The mode is set with chmod because the one given at creation depends on
    // the umask.
    for (mode_t mode : {0755, 01777, 0500}) {
        test::TempDir tmp;
        TempEnvironment env(tmp.path());
        fs::create_directory(tmp / baseName());
        ::chmod((tmp / baseName()).c_str(), mode);
        EXPECT_EQ(PrivateTempDir::base(), tmp / baseName()) << std::oct << mode;
        EXPECT_EQ(modeOf(tmp / baseName()), 0700u) << std::oct << mode;
    }
}

// Anything else under the usual name is left alone, never followed or
// written into: a private folder of our own is used instead, the runtime
// folder's when there is one, else a fresh one made for this process.
TEST(PrivateTempDir, GoesElsewhereWhenTheUsualNameIsTaken) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& base, const fs::path& elsewhere);
    };
    // Each plant function gets the usual base path and a second path, "elsewhere", that only the
    // link cases use. The first link leads to a folder that would pass on its mode alone, so being
    // a link must be enough to refuse it.
    std::vector<Case> cases = {
        {"a symbolic link to a private folder",
         [](const fs::path& b, const fs::path& e) {
             fs::create_directory(e);
             ::chmod(e.c_str(), 0700);
             fs::create_directory_symlink(e, b);
         }},
        {"a dangling symbolic link", [](const fs::path& b, const fs::path& e) { fs::create_symlink(e, b); }},
        {"a file", [](const fs::path& b, const fs::path&) { std::ofstream(b) << "x"; }},
    };
    if (::geteuid() == 0) {  // only root can hand a folder to someone else
        cases.push_back({"another user's open folder", [](const fs::path& b, const fs::path&) {
                             fs::create_directory(b);
                             ::chmod(b.c_str(), 0777);
                             ASSERT_EQ(::chown(b.c_str(), 65534, 65534), 0);
                         }});
    }
    for (const bool withRuntime : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withRuntime ? ", with a runtime folder" : ", without"));
            test::TempDir tmp, runtime;
            ::chmod(runtime.path().c_str(), 0700);
            TempEnvironment env(tmp.path(), withRuntime ? runtime.path().c_str() : nullptr);
            const fs::path usual = tmp / baseName();
            c.plant(usual, tmp / "elsewhere");

            const fs::path base = PrivateTempDir::base();
            if (withRuntime) {
                EXPECT_EQ(base, runtime / "saylark");
            } else {
                EXPECT_EQ(base.parent_path(), tmp.path());
                // The fresh folder's name is the usual name, a dash, this process's id and a
                // suffix, so ownerPid() can read it with the usual name and dash as prefix.
                EXPECT_EQ(PrivateTempDir::ownerPid(base.filename().string(), baseName() + "-"), ::getpid());
            }
            EXPECT_EQ(modeOf(base), 0700u);
            EXPECT_EQ(PrivateTempDir::base(), base) << "later calls find the same folder";
            const fs::path work = PrivateTempDir::makeFolder("saylark-test-");
            EXPECT_EQ(work.parent_path(), base);
            EXPECT_TRUE(fs::exists(PrivateTempDir::namedFolder("saylark-export")));
            std::error_code ec;
            // Only the first case creates "elsewhere", and there it must still be empty; in the
            // others it must not have come into being through the dangling link.
            EXPECT_TRUE(!fs::exists(tmp / "elsewhere", ec) || fs::is_empty(tmp / "elsewhere"))
                << "nothing written there";
        }
    }
}

TEST(PrivateTempDir, RemovesTheFreshFoldersOfEndedProcesses) {
    test::TempDir tmp;
    TempEnvironment env(tmp.path());
    // A file under the usual name, with no runtime folder set, sends base() to a fresh folder
    // beside it, the path on which leftovers of that kind are cleared.
    std::ofstream(tmp / baseName()) << "squatted";
    const fs::path stale = tmp / (baseName() + "-" + std::to_string(deadPid()) + "-abc123");
    fs::create_directories(stale / "snapshot");
    ::chmod(stale.c_str(), 0700);
    const fs::path base = PrivateTempDir::base();
    EXPECT_NE(base, stale);
    EXPECT_FALSE(fs::exists(stale));
}

// The sentence of base() in a parent folder nobody may write into, with the
// usual name taken by a file; empty when a base was made. Run as an ordinary
// user: root may write anywhere, so as root a child process that has given
// up root runs it.
std::string unsafeSentence(const fs::path& parent) {
    auto attempt = [&]() -> std::string {
        TempEnvironment env(parent);
        try {
            PrivateTempDir::base();
            return {};
        } catch (const SaylarkError& error) {
            return error.what();
        }
    };
    if (::geteuid() != 0) return attempt();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group goes first, because a process that has given up root may no longer change it.
        // If either call fails the child writes nothing, and the empty sentence fails the caller's
        // comparison.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        const std::string sentence = attempt();
        const bool written = ::write(pipeEnds[1], sentence.data(), sentence.size()) == ssize_t(sentence.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string sentence;
    char buffer[512];
    // Reading ends only when every write end is closed, which is why the parent closed its own
    // copy beforehand.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) sentence.append(buffer, std::size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return sentence;
}

TEST(PrivateTempDir, SaysWhichFolderIsUnsafeWhenNoOtherCanBeMade) {
    test::TempDir tmp;
    const fs::path parent = tmp / "parent";
    fs::create_directory(parent);
    // As root the attempt runs as user 65534, so the usual name must carry that id; baseName()
    // here would give "saylark-0".
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    const fs::path usual = parent / ("saylark-" + std::to_string(user));
    // The file has to be planted before the parent loses its write permission. The outer folder is
    // opened to 0755 so that the other user can reach the parent at all.
    std::ofstream(usual) << "squatted";
    ::chmod(tmp.path().c_str(), 0755);
    ::chmod(parent.c_str(), 0555);
    EXPECT_EQ(unsafeSentence(parent),
              "The temporary folder " + usual.string() + " is not safe to use, and no other could be made.");
    ::chmod(parent.c_str(), 0755);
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
    // The link carries the right prefix and an ended process's id, so only its being a link spares
    // the target. The expected count of 1 covers the stale folder alone.
    fs::create_directory_symlink(target, base / (prefix + dead + "-link01"));

    EXPECT_EQ(PrivateTempDir::removeStale(prefix), 1);
    EXPECT_FALSE(fs::exists(stale));
    for (const auto& kept : {mine, living, otherPrefix, notOurs, target}) EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST(PrivateTempDir, ReadsTheOwnerPidFromAFolderName) {
    // A name needs the prefix, a positive number, a dash and a non-empty suffix; otherwise the
    // answer is -1. The last row's number is larger than a 32-bit process id can hold and must be
    // refused, not wrapped into some other process's id.
    const std::pair<const char*, long> cases[] = {
        {"p-123-abc", 123}, {"p-1-x", 1},      {"p-123", -1},   {"p-123-", -1},          {"p--abc", -1},
        {"p-0-abc", -1},    {"q-123-abc", -1}, {"p-12a-b", -1}, {"p-99999999999-x", -1},
    };
    for (const auto& [name, pid] : cases) EXPECT_EQ(PrivateTempDir::ownerPid(name, "p-"), pid) << name;
}

}  // namespace
}  // namespace saylark
