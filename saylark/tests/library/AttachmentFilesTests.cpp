// Finding an attachment's file (stored full-size copy, then its source path,
// then its stored preview), which names and files count, when a source path
// still names the attachment's own file, and whether the file in use is the
// picture itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "AppTestSupport.hpp"
#include "library/AttachmentFiles.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

namespace fs = std::filesystem;
using AttachmentFiles::Step;
using test::writePicture;

void touch(const fs::path& path, const std::string& bytes = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Files {
    saylark::test::TempDir dir;
    fs::path folder = dir / "item";
    fs::path source = dir / "Messages" / "Attachments" / "ab" / "source.png";
    std::int64_t sourceBytes = writePicture(source);
    Files() {
        touch(folder / "previews" / "o1-0.heic");
        touch(folder / "previews" / "p1-0.jpg");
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
        {"source gone", std::nullopt, (files.dir / "Messages" / "Attachments" / "gone.jpg").string(), "p1-0.jpg", false,
         Step::preview},
        {"nothing on disk", std::nullopt, std::nullopt, "p9-9.jpg", false, std::nullopt},
        {"names leaving the folder", "../source.heic", std::nullopt, "a/b", false, std::nullopt},
        {"dot names", ".", std::nullopt, "..", false, std::nullopt},
        {"empty names", "", std::nullopt, "", false, std::nullopt},
    };
    for (const auto& c : cases) {
        Attachment a;
        a.original = c.original;
        a.path = c.path;
        a.preview = c.preview;
        a.missing = c.missing;
        a.kind = AttachmentKind::image;
        a.bytes = files.sourceBytes;
        const auto found = AttachmentFiles::find(files.folder, a);
        ASSERT_EQ(found.has_value(), c.step.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(found->step, *c.step) << c.what;
        }
        // The picture is the attachment's own unless only the preview answered.
        EXPECT_EQ(AttachmentFiles::isOriginalFile(files.folder, a), c.step && *c.step != Step::preview) << c.what;
    }
}

TEST(AttachmentFiles, OnlyRegularFilesCount) {
    Files files;
    const fs::path fifo = files.dir / "Messages" / "Attachments" / "pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(files.folder / "previews" / "folder.jpg");
    for (const fs::path& path :
         {fifo, files.dir / "Messages" / "Attachments", files.folder / "previews" / "folder.jpg"}) {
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

// A source path from a database or an archive is used only while it names
// the attachment's own file inside the Messages attachments folder.
TEST(AttachmentFiles, SourcePathsCountOnlyForTheirOwnFile) {
    saylark::test::TempDir dir;
    const fs::path attachments = dir / "Messages" / "Attachments";
    const fs::path key = dir / "home" / ".ssh" / "id_ed25519";
    touch(key, "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n");
    const auto keyBytes = static_cast<std::int64_t>(fs::file_size(key));
    const std::int64_t photo = writePicture(attachments / "ab" / "photo.png");
    const std::int64_t outside = writePicture(dir / "elsewhere" / "photo.png");
    fs::create_symlink(key, attachments / "ab" / "photo.jpg");
    fs::create_symlink(dir / "elsewhere" / "photo.png", attachments / "ab" / "link.png");
    fs::create_directory_symlink(dir / "elsewhere", attachments / "cd");
    touch(attachments / "ef" / "tool.jpg", std::string("\x7f"
                                                       "ELF\x02\x01\x01",
                                                       7) +
                                               std::string(2000, '\0'));
    touch(attachments / "ef" / "notes.pdf", "%PDF-1.4 notes");
    using S = AttachmentFiles::SourceState;
    const struct {
        const char* what;
        fs::path path;
        AttachmentKind kind;
        std::int64_t bytes;
        S state;
    } cases[] = {
        {"its own picture", attachments / "ab" / "photo.png", AttachmentKind::image, photo, S::usable},
        {"a sticker too", attachments / "ab" / "photo.png", AttachmentKind::sticker, photo + 100, S::usable},
        {"a key outside the folder", key, AttachmentKind::image, keyBytes, S::untrusted},
        {"a document outside the folder", key, AttachmentKind::other, keyBytes, S::untrusted},
        {"a link named photo.jpg to the key", attachments / "ab" / "photo.jpg", AttachmentKind::image, keyBytes,
         S::untrusted},
        {"a link to a picture elsewhere", attachments / "ab" / "link.png", AttachmentKind::image, outside, S::untrusted},
        {"a linked folder", attachments / "cd" / "photo.png", AttachmentKind::image, outside, S::untrusted},
        {"dots leaving the folder", attachments / ".." / ".." / "home" / ".ssh" / "id_ed25519", AttachmentKind::other,
         keyBytes, S::untrusted},
        {"another size", attachments / "ab" / "photo.png", AttachmentKind::image, photo + 10'000'000, S::untrusted},
        {"a program named .jpg", attachments / "ef" / "tool.jpg", AttachmentKind::image, 2007, S::notPicture},
        {"a document is not decoded", attachments / "ef" / "notes.pdf", AttachmentKind::other, 14, S::usable},
        {"no file there", attachments / "ab" / "gone.png", AttachmentKind::image, photo, S::absent},
        {"a relative path", fs::path("Attachments") / "ab" / "photo.png", AttachmentKind::image, photo, S::absent},
    };
    for (const auto& c : cases) {
        Attachment a;
        a.path = c.path.string();
        a.kind = c.kind;
        a.bytes = c.bytes;
        const AttachmentFiles::Source source = AttachmentFiles::checkSource(a);
        EXPECT_EQ(source.state, c.state) << c.what;
        const auto found = AttachmentFiles::find(dir / "item", a);
        EXPECT_EQ(found.has_value(), c.state == S::usable) << c.what;
        if (found) {
            EXPECT_EQ(found->path, fs::canonical(c.path)) << c.what;
        }
        a.missing = true;
        EXPECT_EQ(AttachmentFiles::checkSource(a).state, S::absent) << c.what << ": missing";
    }
}

TEST(AttachmentFiles, DroppingSourcePathsKeepsTheStoredNames) {
    ThreadArchive archive;
    archive.messages.resize(2);
    Attachment a;
    a.path = "/home/someone/.ssh/id_ed25519";
    a.preview = "p0-0.jpg";
    a.original = "o0-0.jpg";
    archive.messages[0].attachments = {a, a};
    archive.messages[1].attachments = {a};
    AttachmentFiles::dropSourcePaths(archive);
    for (const Message& m : archive.messages)
        for (const Attachment& kept : m.attachments) {
            EXPECT_FALSE(kept.path);
            EXPECT_EQ(kept.preview, a.preview);
            EXPECT_EQ(kept.original, a.original);
        }
}

TEST(AttachmentFiles, DecodesPicturesAndNothingElse) {
    saylark::test::TempDir dir;
    touch(dir / "notes.txt");
    EXPECT_TRUE(AttachmentFiles::decodeImage((dir / "notes.txt").string(), 100).isNull());
    EXPECT_TRUE(AttachmentFiles::decodeImage((dir / "absent.jpg").string(), 100).isNull());
    QImage picture(300, 120, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "red.png").string())));
    const QImage decoded = AttachmentFiles::decodeImage((dir / "red.png").string(), 150);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), QSize(150, 60));
    EXPECT_EQ(QColor(decoded.pixel(75, 30)).red(), 200);
}

}  // namespace
}  // namespace saylark::app
