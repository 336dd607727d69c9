/*
 * Runs `saylark-dev archive` through the shell and checks its exit status, both output streams and
 * the files it leaves. Inputs are made, and results read back, with ArchiveFile inside the test
 * process, so the command is compared with the library. The steps of the first test depend on each
 * other: pack writes the archive that dump and unpack then read. Status 0 means success, 1 bad
 * input and 2 wrong arguments.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

// Status is the tool's exit code, or -1 when it did not run or did not exit normally. A real exit
// code is never negative.
struct DevRun {
    int status;
    std::string out, err;
};

// Runs saylark-dev with the arguments (each quoted), capturing both streams.
DevRun runDev(const test::TempDir& dir, const std::vector<std::string>& args) {
    const char* dev = std::getenv("SAYLARK_DEV");
    if (!dev) return {-1, "", "SAYLARK_DEV is not set"};
    std::string command = "'" + std::string(dev) + "' archive";
    // Single quotes keep spaces and shell characters in temporary paths literal; an argument must
    // therefore contain no single quote itself.
    for (const auto& a : args) command += " '" + a + "'";
    command += " >'" + (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    const auto text = [](const fs::path& p) {
        const auto b = test::readBytes(p);
        return std::string(b.begin(), b.end());
    };
    // std::system returns a wait status, not the exit code: on Linux an exit with 1 comes back as
    // 256, which WEXITSTATUS turns into 1. Both streams are copied into strings here because the
    // next run in the same folder overwrites the two files.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text(dir / "stdout"), text(dir / "stderr")};
}

// An empty result for the two-byte input stands for a codec that is not there, and the round-trip
// test then skips.
bool codecAvailable() { return !LZFSE::encode(std::vector<std::uint8_t>{'{', '}'}).empty(); }

TEST(ArchiveCommand, PackDumpAndUnpack) {
    if (!codecAvailable()) GTEST_SKIP() << "the LZFSE codec is not built yet";
    test::TempDir dir;
    const ThreadArchive archive = test::sampleArchive(21, 30);
    test::writeBytes(dir / "in.json", ArchiveFile::encodeJSON(archive));
    test::writeBytes(dir / "photo.jpg", {1, 2, 3, 4});

    // The last argument attaches a file under a name of its own: photo.jpg is stored as p0-0.jpg,
    // the name the later steps look for.
    DevRun r = runDev(dir, {"pack", (dir / "in.json").string(), (dir / "a.saylark").string(),
                            "p0-0.jpg=" + (dir / "photo.jpg").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto contents = ArchiveFile::read(dir / "a.saylark");
    EXPECT_EQ(test::firstDifference(archive, contents.archive), std::nullopt);
    EXPECT_EQ(contents.files.at("p0-0.jpg"), (Bytes{1, 2, 3, 4}));

    r = runDev(dir, {"dump", (dir / "a.saylark").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The attached files are listed on standard error, name and byte count, which leaves standard
    // output as pure JSON that can be decoded below.
    EXPECT_EQ(r.err, "p0-0.jpg\t4\n");
    EXPECT_NE(r.out.find("\n  \"title\": "), std::string::npos) << "pretty, indented";
    const Bytes dumped(r.out.begin(), r.out.end());
    EXPECT_EQ(test::firstDifference(archive, ArchiveFile::decodeJSON(dumped)), std::nullopt);

    // Neither out nor previews exists yet, so unpack has to create both levels.
    r = runDev(dir, {"unpack", (dir / "a.saylark").string(), (dir / "out" / "previews").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readBytes(dir / "out" / "previews" / "p0-0.jpg"), (Bytes{1, 2, 3, 4}));
}

TEST(ArchiveCommand, BadInputGivesTheSentenceAndStatusOne) {
    test::TempDir dir;
    test::writeBytes(dir / "short.saylark", {'S', 'A', 'Y'});
    // An empty object is valid JSON, so this case is refused for what it lacks and not for its
    // syntax.
    test::writeBytes(dir / "bad.json", {'{', '}'});
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"dump", (dir / "missing.saylark").string()}, "This saylark file could not be opened (it could not be read).\n"},
        {{"dump", (dir / "short.saylark").string()}, "This saylark file could not be opened (not a saylark file).\n"},
        {{"unpack", (dir / "short.saylark").string(), (dir / "x").string()},
         "This saylark file could not be opened (not a saylark file).\n"},
        {{"pack", (dir / "bad.json").string(), (dir / "o.saylark").string()},
         "This saylark file could not be opened (the conversation data is damaged).\n"},
    };
    for (const auto& c : cases) {
        const DevRun r = runDev(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        // Comparing the whole stream, final newline included, also shows that nothing else was
        // printed.
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
    EXPECT_EQ(runDev(dir, {"frobnicate"}).status, 2) << "wrong arguments are a usage error";
}

}  // namespace
}  // namespace saylark
