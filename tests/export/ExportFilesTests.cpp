/*
 * Exports a one-message archive to real folders and checks what is left on disk after success,
 * failure and cancellation. Each format is written twice to show that the second export replaces
 * the first. A folder that does not exist and a stop requested beforehand must both throw and
 * leave no new file. The last test points TMPDIR at a folder of its own and checks the permissions
 * of the export folder made for the process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "SaylarkCore/export/Exporter.hpp"
#include "support/IcuScope.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

ThreadArchive small() {
    ThreadArchive a;
    // The slash cannot stand in a file name; the names below expect "Ana-Bo".
    a.title = "Ana/Bo";
    a.meName = "Me";
    a.participants = {Participant{.id = "p", .name = "Ana"}};
    a.messages = {Message{.id = 0, .date = Date::fromUnix(1709647629), .text = "hello"}};
    return a;
}

TEST(ExportFiles, EachFormatIsWrittenUnderItsNameAndReplacesAnEarlierFile) {
    test::IcuScope scope("en_US", "UTC");
    test::TempDir dir;
    const ThreadArchive a = small();
    const TranscriptStyle style{TranscriptStyle::Lines::timeAndName, true, true, true, false};
    for (auto format : kAllExportFormats) {
        const auto first = Exporter::exportMessages(a.messages, a, format, style, std::string("June"), dir.path());
        EXPECT_EQ(first.parent_path(), dir.path());
        EXPECT_EQ(first.filename().string(), Exporter::fileName(a, format, std::string("June")));
        EXPECT_TRUE(first.filename().string().starts_with("Ana-Bo (June) \u2014 saylark "));
        // Taken before the second export, which writes to the same path. An equal size afterwards
        // shows that the file was replaced and not appended to.
        const auto size = std::filesystem::file_size(first);
        EXPECT_GT(size, 0u);
        const auto again = Exporter::exportMessages(a.messages, a, format, style, std::string("June"), dir.path());
        EXPECT_EQ(again, first);
        EXPECT_EQ(std::filesystem::file_size(again), size);
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3u);  // no temporary files left behind
}

TEST(ExportFiles, AMissingFolderIsAnErrorAndWritesNothing) {
    const ThreadArchive a = small();
    test::TempDir dir;
    EXPECT_THROW(
        Exporter::exportMessages(a.messages, a, ExportFormat::csv, TranscriptStyle::wordsOnly(), {}, dir / "missing"),
        std::system_error);
    // The export does not create the folder it was given.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(ExportFiles, AStoppedExportThrowsCancelledAndLeavesTheFolderAsItWas) {
    const ThreadArchive a = small();
    const TranscriptStyle style{TranscriptStyle::Lines::timeAndName, true, true, true, false};
    std::stop_source stop;
    // Requested before any export starts, so the token is already stopped at the first look and
    // the result does not depend on timing.
    stop.request_stop();
    for (auto format : kAllExportFormats) {
        // A new folder for each format, or the file kept from the previous one would make the
        // check for emptiness fail.
        test::TempDir dir;
        EXPECT_THROW(Exporter::exportMessages(a.messages, a, format, style, {}, dir.path(), stop.get_token()),
                     Exporter::Cancelled);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << rawValue(format);
        // An earlier file of the same name is kept as it was.
        const auto earlier = Exporter::exportMessages(a.messages, a, format, style, {}, dir.path());
        const auto size = std::filesystem::file_size(earlier);
        // Cut to half so that a rewrite would show: the same export written again would bring back
        // the full size.
        std::filesystem::resize_file(earlier, size / 2);
        EXPECT_THROW(Exporter::exportMessages(a.messages, a, format, style, {}, dir.path(), stop.get_token()),
                     Exporter::Cancelled);
        EXPECT_EQ(std::filesystem::file_size(earlier), size / 2) << rawValue(format);
    }
}

TEST(ExportFiles, TheExportFolderIsPrivate) {
    test::TempDir tmp;
    const char* saved = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the string that getenv returned. Afterwards the
    // pointer is only tested for null, to tell an unset variable from an empty one.
    const std::string restore = saved ? saved : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const auto folder = Exporter::exportFolder();
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder would fail the S_ISDIR check.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Exporter::exportFolder(), folder);  // made once, found again
    ::chmod(folder.c_str(), 0755);
    // A folder that others can read is refused with an error; its mode is not quietly put right.
    EXPECT_THROW(Exporter::exportFolder(), std::system_error);
    if (saved) ::setenv("TMPDIR", restore.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace saylark
