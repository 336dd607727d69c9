// Opening paths from outside: only regular files, never blocking on a FIFO,
// never reading a device, a folder or (where refused) a link, and never
// beyond the size the caller allows.

#include "SaylarkCore/platform/RegularFile.hpp"

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SaylarkCore/platform/FileBytes.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;
using Links = RegularFile::Links;
using Problem = FileBytes::Problem;

// A process that blocks on a FIFO never ends: the alarm ends it instead, so a
// regression fails within seconds rather than at the test runner's timeout.
class HostilePaths : public ::testing::Test {
protected:
    // The alarm is set before the paths are made, and the default action of its signal ends the
    // whole process, not just this test.
    void SetUp() override {
        ::alarm(20);
        test::writeBytes(dir / "plain.txt", {'a', 'b', 'c'});
        // Nothing ever opens the writing end, so a plain blocking open for reading would wait here
        // for good.
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
        fs::create_directory(dir / "folder");
        // This device never reaches an end of file, so a reader that followed the link without
        // checking the type would go on reading zeros.
        fs::create_symlink("/dev/zero", dir / "zero-link");
        fs::create_symlink(dir / "plain.txt", dir / "plain-link");
    }
    // Cancels the pending alarm; left running, it would end whichever later test was busy when the
    // 20 seconds ran out.
    void TearDown() override { ::alarm(0); }
    test::TempDir dir;
};

TEST_F(HostilePaths, OnlyRegularFilesOpen) {
    struct Row {
        const char* name;
        fs::path path;
        Links links;
        std::optional<RegularFile::Refusal> refusal;  // nothing: opens
    };
    // The same link appears under both policies, so only the policy can explain the two outcomes.
    // The path below plain.txt counts as cannotOpen, not notAFile: it fails to resolve, so there
    // is no object whose type could be judged.
    const Row rows[] = {
        {"regular file", dir / "plain.txt", Links::follow, std::nullopt},
        {"link to a regular file", dir / "plain-link", Links::follow, std::nullopt},
        {"link refused", dir / "plain-link", Links::refuse, RegularFile::Refusal::notAFile},
        {"FIFO", dir / "pipe", Links::follow, RegularFile::Refusal::notAFile},
        {"device", "/dev/zero", Links::follow, RegularFile::Refusal::notAFile},
        {"link to a device", dir / "zero-link", Links::follow, RegularFile::Refusal::notAFile},
        {"folder", dir / "folder", Links::follow, RegularFile::Refusal::notAFile},
        {"missing", dir / "absent", Links::follow, RegularFile::Refusal::cannotOpen},
        {"under a file", dir / "plain.txt" / "x", Links::follow, RegularFile::Refusal::cannotOpen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RegularFile::Refusal why{};
        const auto file = RegularFile::open(row.path.string(), row.links, &why);
        EXPECT_EQ(file.has_value(), !row.refusal.has_value());
        // Both rows that open lead to plain.txt, so the size is 3 through the link too: the
        // target's size, not the length of the link's own path.
        if (file) {
            EXPECT_EQ(file->size(), 3u);
        }
        // The reason means something only after a refusal, so rows that open leave it unchecked.
        if (row.refusal) {
            EXPECT_EQ(why, *row.refusal);
        }
    }
}

TEST_F(HostilePaths, WholeFilesAreReadUpToTheirLimit) {
    // A sparse file claims far more than it holds on disk.
    test::writeBytes(dir / "sparse", {});
    // The cast comes before the shift because 1 << 34 does not fit a 32-bit int. Growing a file
    // this way writes no data.
    ASSERT_EQ(::truncate((dir / "sparse").c_str(), off_t(1) << 34), 0);  // 16 GiB
    struct Row {
        const char* name;
        fs::path path;
        std::uint64_t limit;
        std::optional<Problem> problem;
    };
    // The limit is inclusive: three bytes pass under 3 and fail under 2. The special paths are
    // given no limit, so their type alone must refuse them.
    const Row rows[] = {
        {"within the limit", dir / "plain.txt", 3, std::nullopt},
        {"one byte over", dir / "plain.txt", 2, Problem::tooLarge},
        {"sparse and oversized", dir / "sparse", 1 << 20, Problem::tooLarge},
        {"FIFO", dir / "pipe", FileBytes::unlimited, Problem::notAFile},
        {"device", "/dev/zero", FileBytes::unlimited, Problem::notAFile},
        {"link to a device", dir / "zero-link", FileBytes::unlimited, Problem::notAFile},
        {"folder", dir / "folder", FileBytes::unlimited, Problem::notAFile},
        {"missing", dir / "absent", FileBytes::unlimited, Problem::cannotOpen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const auto bytes = FileBytes::read(row.path, row.limit);
            EXPECT_FALSE(row.problem);
            EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
        } catch (const FileBytes::Failure& failure) {
            // Stops here when no problem was expected, since the next check dereferences the
            // optional.
            ASSERT_TRUE(row.problem) << failure.what();
            EXPECT_EQ(failure.problem(), *row.problem);
            EXPECT_EQ(std::string(failure.what()).find(dir.path().string()), std::string::npos)
                << "names no private folder: " << failure.what();
        }
    }
}

}  // namespace
}  // namespace saylark
