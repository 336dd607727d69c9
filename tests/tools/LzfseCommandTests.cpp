/*
 * Runs `saylark-dev lzfse` through the shell and checks its exit status, error text and output
 * files. One test encodes a text and decodes it again; the other feeds it a broken stream, a
 * missing file and unusable options. Each test checks that SAYLARK_DEV is set before its first
 * runDev, which uses the variable without looking.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TestSupport.hpp"

namespace saylark {
namespace {

using test::TempDir;

struct DevRun {
    int status;
    std::string err;
};

// Runs saylark-dev with `args`, capturing its standard error.
DevRun runDev(const TempDir& dir, const std::string& args) {
    const char* dev = std::getenv("SAYLARK_DEV");
    const std::string errPath = (dir / "stderr.txt").string();
    // The arguments go in unquoted so that one string can carry several; callers put quotes around
    // the paths themselves.
    const std::string cmd = std::string(dev) + " " + args + " 2>'" + errPath + "'";
    const int raw = std::system(cmd.c_str());
    std::ifstream err(errPath);
    // The status is -1 when the tool was ended by a signal and so has no exit code.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {std::istreambuf_iterator<char>(err), {}}};
}

TEST(LzfseCommand, EncodesAndDecodesFiles) {
    if (!std::getenv("SAYLARK_DEV")) GTEST_SKIP() << "SAYLARK_DEV is not set";
    TempDir dir;
    std::vector<unsigned char> text;
    // Only 37 different lines occur in the 2000, so the text is highly repetitive and has to
    // shrink well.
    for (int i = 0; i < 2000; ++i) {
        const std::string line = "message " + std::to_string(i % 37) + " from the archive\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    test::writeBytes(dir / "in.txt", text);
    const std::string in = (dir / "in.txt").string(), packed = (dir / "in.lzfse").string(),
                      back = (dir / "back.txt").string();
    EXPECT_EQ(runDev(dir, "lzfse -encode -i '" + in + "' -o '" + packed + "'").status, 0);
    // A quarter of the size is out of reach for data merely stored, so this shows that the encoder
    // really compressed it.
    EXPECT_LT(test::readBytes(packed).size(), text.size() / 4);
    EXPECT_EQ(runDev(dir, "lzfse -decode -i '" + packed + "' -o '" + back + "'").status, 0);
    EXPECT_EQ(test::readBytes(back), text);
}

TEST(LzfseCommand, BadInputAndArguments) {
    if (!std::getenv("SAYLARK_DEV")) GTEST_SKIP() << "SAYLARK_DEV is not set";
    TempDir dir;
    // The first four bytes are the mark of a compressed LZFSE block, so the decoder accepts the
    // start and must notice that the rest of the block header is cut short.
    test::writeBytes(dir / "junk", {'b', 'v', 'x', '2', 1, 2, 3});
    const std::string junk = (dir / "junk").string(), out = (dir / "out").string();

    const DevRun bad = runDev(dir, "lzfse -decode -i '" + junk + "' -o '" + out + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("not a valid LZFSE stream"), std::string::npos) << bad.err;
    // The first newline being the last character means that the message is exactly one line.
    EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << "one line: " << bad.err;

    const DevRun missing = runDev(dir, "lzfse -encode -i '" + (dir / "absent").string() + "' -o '" + out + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.find('\n'), missing.err.size() - 1) << "one line: " << missing.err;

    // No options, both directions at once, no output file and an unknown option: each gives 2,
    // which keeps usage errors apart from the 1 of a file that cannot be processed.
    for (const char* args : {"lzfse", "lzfse -encode -decode -i a -o b", "lzfse -encode -i a", "lzfse -x -i a -o b"})
        EXPECT_EQ(runDev(dir, args).status, 2) << args;
}

}  // namespace
}  // namespace saylark
