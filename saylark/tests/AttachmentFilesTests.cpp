// Finding an attachment's file (stored full-size copy, then its source path,
// then its stored preview), which names and files count, and whether the
// file in use is the picture itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "conversation/AttachmentFiles.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

namespace fs = std::filesystem;
using AttachmentFiles::Step;

// One byte that is no picture will do: find() is expected to go by a file's name and type, not by
// its contents.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// `dir` must stay the first member: the two paths are built from it, and it is destroyed last. The
// stored copy and the preview share the folder "previews".
struct Files {
    saylark::test::TempDir dir;
    fs::path folder = dir / "item";
    fs::path source = dir / "source.heic";
    Files() {
        touch(folder / "previews" / "o1-0.heic");
        touch(folder / "previews" / "p1-0.jpg");
        touch(source);
    }
};

TEST(AttachmentFiles, FirstExistingFileWinsInOrder) {
    Files files;
    const struct {
        const char* what;
        std::optional<std::string> original, path, preview;
        bool missing;
        std::optional<Step> step;
    } cases[] = {
        {"stored copy before source", "o1-0.heic", files.source.string(), "p1-0.jpg", false, Step::original},
        {"source before preview", std::nullopt, files.source.string(), "p1-0.jpg", false, Step::sourcePath},
        {"stored copy gone", "o9-9.heic", files.source.string(), "p1-0.jpg", false, Step::sourcePath},
        {"missing skips the path", std::nullopt, files.source.string(), "p1-0.jpg", true, Step::preview},
        {"source gone", std::nullopt, (files.dir / "gone.jpg").string(), "p1-0.jpg", false, Step::preview},
        {"nothing on disk", std::nullopt, std::nullopt, "p9-9.jpg", false, std::nullopt},
        {"names leaving the folder", "../source.heic", std::nullopt, "a/b", false, std::nullopt},
        {"dot names", ".", std::nullopt, "..", false, std::nullopt},
        {"empty names", "", std::nullopt, "", false, std::nullopt},
    };
    // A field left unset or naming no file passes the search on: with "o9-9.heic" absent, the
    // source answers. `missing` rules out the source even though it exists, leaving "p1-0.jpg".
    // Names that are empty, dots or contain a slash must find nothing at all.
    for (const auto& c : cases) {
        Attachment a;
        a.original = c.original;
        a.path = c.path;
        a.preview = c.preview;
        a.missing = c.missing;
        const auto found = AttachmentFiles::find(files.folder, a);
        ASSERT_EQ(found.has_value(), c.step.has_value()) << c.what;
        if (found) EXPECT_EQ(found->step, *c.step) << c.what;
        // The picture is the attachment's own unless only the preview answered.
        EXPECT_EQ(AttachmentFiles::isOriginalFile(files.folder, a), c.step && *c.step != Step::preview) << c.what;
    }
}

TEST(AttachmentFiles, OnlyRegularFilesCount) {
    Files files;
    const fs::path fifo = files.dir / "pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(files.folder / "previews" / "folder.jpg");
    // Each path goes in together with a stored copy that is a folder, so both earlier steps must
    // be refused for their file type and the search must end at "p1-0.jpg". Opening the FIFO for
    // reading to test it would block, as it has no writer.
    for (const fs::path& path : {fifo, files.dir.path(), files.folder / "previews" / "folder.jpg"}) {
        Attachment a;
        a.path = path.string();
        a.original = "folder.jpg";
        a.preview = "p1-0.jpg";
        const auto found = AttachmentFiles::find(files.folder, a);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->step, Step::preview) << path;
    }
    // A preview whose name ends like the picture's does not make it original.
    Attachment a;
    a.name = "p1-0.jpg";
    a.preview = "p1-0.jpg";
    EXPECT_FALSE(AttachmentFiles::isOriginalFile(files.folder, a));
}

TEST(AttachmentFiles, DecodesPicturesAndNothingElse) {
    saylark::test::TempDir dir;
    touch(dir / "notes.txt");
    // A file that cannot be decoded and one that is absent both give a null image, not an error.
    EXPECT_TRUE(AttachmentFiles::decodeImage((dir / "notes.txt").string(), 100).isNull());
    EXPECT_TRUE(AttachmentFiles::decodeImage((dir / "absent.jpg").string(), 100).isNull());
    QImage picture(300, 120, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "red.png").string())));
    // The limit of 150 halves the width of 300, and the height follows from 120 to 60. PNG is
    // lossless and the picture one colour, so the middle pixel keeps its red of exactly 200.
    const QImage decoded = AttachmentFiles::decodeImage((dir / "red.png").string(), 150);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), QSize(150, 60));
    EXPECT_EQ(QColor(decoded.pixel(75, 30)).red(), 200);
}

}  // namespace
}  // namespace saylark::app
