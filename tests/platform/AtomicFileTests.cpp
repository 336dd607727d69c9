// Copying a file atomically over the places a user may choose to save to,
// and writing one in pieces: every target ends up with the new bytes whole,
// or keeps what it held, and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "SaylarkCore/platform/AtomicFile.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The names in a folder other than the given ones: leftovers of a failed or finished copy.
std::vector<std::string> othersIn(const fs::path& folder, std::initializer_list<std::string> known) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) names.push_back(name);
    }
    return names;
}

TEST(AtomicFileCopy, ReplacesOrCreatesTheTargetWhole) {
    TempDir dir;
    // More than one piece of the stream, so the pieces must join up in order.
    std::vector<unsigned char> made(3 * (1 << 20) + 17);
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = static_cast<unsigned char>(i * 7 + i / 4096);
    writeBytes(dir / "made.csv", made);
    writeBytes(dir / "existing.csv", bytesOf("an older and longer file that must not leave a tail behind"));

    for (const char* target : {"new.csv", "existing.csv"}) {
        SCOPED_TRACE(target);
        AtomicFile::copyFile(dir / "made.csv", dir / target);
        EXPECT_EQ(readBytes(dir / target), made);
    }
    EXPECT_EQ(readBytes(dir / "made.csv"), made);
    EXPECT_EQ(othersIn(dir.path(), {"made.csv", "new.csv", "existing.csv"}), std::vector<std::string>{});
}

TEST(AtomicFileCopy, ALinkAtTheTargetIsReplacedNotFollowed) {
    TempDir dir;
    writeBytes(dir / "made.txt", bytesOf("made"));
    writeBytes(dir / "elsewhere.txt", bytesOf("someone else's file"));
    fs::create_symlink(dir / "elsewhere.txt", dir / "link.txt");

    AtomicFile::copyFile(dir / "made.txt", dir / "link.txt");
    EXPECT_FALSE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readBytes(dir / "link.txt"), bytesOf("made"));
    EXPECT_EQ(readBytes(dir / "elsewhere.txt"), bytesOf("someone else's file"));
}

TEST(AtomicFileCopy, RefusedTargetsKeepWhatTheyHeldAndLeaveNoTemporary) {
    TempDir dir;
    writeBytes(dir / "made.txt", bytesOf("made"));
    fs::create_directory(dir / "folder");
    writeBytes(dir / "folder" / "inside.txt", bytesOf("kept"));
    fs::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0500);
    // Root writes into a 0500 folder; /proc refuses new files to everyone.
    const fs::path readOnly = ::geteuid() == 0 ? fs::path("/proc") : dir / "locked";

    const struct {
        const char* name;
        fs::path source;
        fs::path target;
    } cases[] = {
        {"a folder", dir / "made.txt", dir / "folder"},
        {"a missing folder", dir / "made.txt", dir / "missing" / "out.txt"},
        {"a read-only folder", dir / "made.txt", readOnly / "out.txt"},
        {"a source gone meanwhile", dir / "gone.txt", dir / "out.txt"},
        {"a folder as the source", dir / "folder", dir / "out.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(AtomicFile::copyFile(c.source, c.target), std::system_error);
    }
    EXPECT_EQ(readBytes(dir / "folder" / "inside.txt"), bytesOf("kept"));
    EXPECT_EQ(readBytes(dir / "made.txt"), bytesOf("made"));
    EXPECT_EQ(othersIn(dir.path(), {"made.txt", "folder", "locked"}), std::vector<std::string>{});
    EXPECT_EQ(othersIn(dir / "locked", {}), std::vector<std::string>{});
    ::chmod((dir / "locked").c_str(), 0700);
}

TEST(AtomicFileCopy, ProtectionSetsTheCopysMode) {
    TempDir dir;
    writeBytes(dir / "made.txt", bytesOf("made"));
    const mode_t old = ::umask(022);
    AtomicFile::copyFile(dir / "made.txt", dir / "standard.txt");
    AtomicFile::copyFile(dir / "made.txt", dir / "private.txt", AtomicFile::Protection::complete);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "standard.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::stat((dir / "private.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A file written in pieces: pieces of every size join up in order (across
// the points where written pages are sent to disk), bytes written already
// can be overwritten, and the target changes only when the whole file is in.
TEST(AtomicFileInPieces, PiecesJoinUpAndOverwritesLand) {
    TempDir dir;
    writeBytes(dir / "out.bin", bytesOf("old"));
    std::vector<unsigned char> expected;
    AtomicFile::writeInPieces(dir / "out.bin", AtomicFile::Protection::complete, [&](AtomicFile::Writer& out) {
        for (const std::size_t n :
             {std::size_t(0), std::size_t(5), std::size_t(1) << 20, std::size_t(3 << 20) + 7, std::size_t(1)}) {
            const std::vector<unsigned char> piece(n, static_cast<unsigned char>(n * 31 + 1));
            out.append(piece);
            expected.insert(expected.end(), piece.begin(), piece.end());
            EXPECT_EQ(readBytes(dir / "out.bin"), bytesOf("old")) << "the target waits for the whole file";
        }
        out.overwrite(2, bytesOf("middle"));
        std::copy_n("middle", 6, expected.begin() + 2);
        EXPECT_EQ(out.size(), expected.size());
    });
    EXPECT_TRUE(readBytes(dir / "out.bin") == expected);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(othersIn(dir.path(), {"out.bin"}), std::vector<std::string>{});
}

// A fill that fails, or that overwrites past what it wrote, leaves the
// target as it was and no temporary; its exception comes through unchanged.
TEST(AtomicFileInPieces, FailuresLeaveTheTargetAndNoTemporary) {
    TempDir dir;
    writeBytes(dir / "out.bin", bytesOf("old"));
    const auto fill = [&](AtomicFile::Writer& out) {
        out.append(std::vector<unsigned char>(std::size_t(2) << 20, 1));
        throw std::runtime_error("the document failed");
    };
    EXPECT_THROW(AtomicFile::writeInPieces(dir / "out.bin", AtomicFile::Protection::standard, fill), std::runtime_error);
    const auto pastTheEnd = [&](AtomicFile::Writer& out) {
        out.append(bytesOf("abc"));
        out.overwrite(1, bytesOf("xyz"));
    };
    EXPECT_THROW(AtomicFile::writeInPieces(dir / "out.bin", AtomicFile::Protection::standard, pastTheEnd),
                 std::system_error);
    EXPECT_EQ(readBytes(dir / "out.bin"), bytesOf("old"));
    EXPECT_EQ(othersIn(dir.path(), {"out.bin"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace saylark
