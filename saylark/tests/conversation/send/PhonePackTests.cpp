// Packing for the phone: which photos travel in full size and under which
// names, what the packed copy changes, the file's name, the folder it lies
// in, and a failed write that leaves the earlier pack whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "AppTestSupport.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "conversation/send/PhonePack.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

namespace fs = std::filesystem;

// Builds real pictures and files in temporary folders and follows a conversation's way to the
// phone. fullSizeAttachments picks the pictures that may travel, make turns the archive, the
// chosen photos and the previews into a Pack, and write puts that Pack on disk through a writer
// passed in, so a test can make that step fail. The candidates tie the steps together: their
// numbers and path give the embedded name that make also writes into the copied attachment. The
// send folder is tested on its own.
void writeFile(const fs::path& path, std::size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Each attachment records 1000 bytes whatever its file holds, and starts with the original
// "kept.jpg", so a later test can tell whether packing replaced that name.
Attachment attachment(AttachmentKind kind, std::optional<std::string> path, bool missing = false) {
    Attachment a;
    a.kind = kind;
    a.path = std::move(path);
    a.missing = missing;
    a.bytes = 1000;
    a.original = "kept.jpg";
    return a;
}

// Only a picture's own file travels: one that reads as a picture, of about
// the recorded size, inside the Messages attachments folder once every link
// is resolved; never a key the path (or a link named like a photo) points at.
TEST(PhonePack, CandidatesAreImagesAndStickersWhoseOwnFileIsThere) {
    saylark::test::TempDir dir;
    const fs::path attachments = dir / "Messages" / "Attachments";
    ASSERT_GT(test::writePicture(attachments / "a.PNG"), 0);
    ASSERT_GT(test::writePicture(attachments / "b" / "noext.png"), 0);
    // The picture's bytes now lie under a name with no extension. It must still be found, and its
    // embedded name then falls back to .jpg.
    fs::rename(attachments / "b" / "noext.png", attachments / "b" / "noext");
    // A folder named like a photo shows that neither existence nor the extension is enough.
    fs::create_directories(attachments / "folder.jpg");
    const fs::path key = dir / ".ssh" / "id_ed25519";
    // The key file has exactly the 1000 bytes its attachment records, so its size cannot be what
    // rules it out.
    writeFile(key, 1000);
    fs::create_symlink(key, attachments / "photo.jpg");
    ThreadArchive archive;
    archive.messages.resize(3);
    // Ids equal the messages' places here, so the first number of a Candidate reads the same
    // either way.
    for (std::size_t i = 0; i < 3; ++i) archive.messages[i].id = static_cast<std::int64_t>(i);
    // All three point at the same good picture; only the kind and the missing flag differ, and
    // just the first may pass.
    archive.messages[0].attachments = {attachment(AttachmentKind::image, (attachments / "a.PNG").string()),
                                       attachment(AttachmentKind::video, (attachments / "a.PNG").string()),
                                       attachment(AttachmentKind::image, (attachments / "a.PNG").string(), true)};
    archive.messages[1].attachments = {attachment(AttachmentKind::image, key.string()),
                                       attachment(AttachmentKind::image, (attachments / "photo.jpg").string())};
    // The sticker stands third, so its candidate is {2, 2}: attachments that are passed over still
    // count towards the place.
    archive.messages[2].attachments = {attachment(AttachmentKind::image, (attachments / "gone.jpg").string()),
                                       attachment(AttachmentKind::image, (attachments / "folder.jpg").string()),
                                       attachment(AttachmentKind::sticker, (attachments / "b" / "noext").string()),
                                       attachment(AttachmentKind::image, std::nullopt)};
    const auto candidates = PhonePack::fullSizeAttachments(archive);
    ASSERT_EQ(candidates.size(), 2u);
    // Candidates hold resolved paths, so the expected ones are resolved too; otherwise a link
    // above the temporary folder would break the comparison.
    const fs::path real = fs::canonical(attachments);
    EXPECT_EQ(candidates[0], (PhonePack::Candidate{0, 0, (real / "a.PNG").string(), 1000}));
    EXPECT_EQ(candidates[1], (PhonePack::Candidate{2, 2, (real / "b" / "noext").string(), 1000}));
    // The extension is lowered, so a.PNG of message 0, attachment 0 becomes o0-0.png.
    EXPECT_EQ(PhonePack::embeddedName(candidates[0]), "o0-0.png");
    EXPECT_EQ(PhonePack::embeddedName(candidates[1]), "o2-2.jpg");
}

TEST(PhonePack, PackedCopySetsOriginalsOnCandidatesClearsPathsAndTakesThePhotos) {
    saylark::test::TempDir dir;
    writeFile(dir / "item" / "previews" / "p0-0.jpg", 60);
    writeFile(dir / "item" / "previews" / "p2-0.jpg", 40);
    fs::create_directories(dir / "item" / "previews" / "sub");
    const fs::path photo = dir / "Messages" / "Attachments" / "photo.png";
    ASSERT_GT(test::writePicture(photo), 0);
    // 60 and 40 bytes make 100; the subfolder adds nothing, and an absent folder counts as 0
    // instead of failing.
    EXPECT_EQ(PhonePack::previewsSize(dir / "item" / "previews"), 100);
    EXPECT_EQ(PhonePack::previewsSize(dir / "absent"), 0);

    ThreadArchive archive;
    Participant them;
    them.name = "Tessa";
    them.imageData = Bytes{1};
    archive.participants = {them};
    archive.messages.resize(2);
    archive.messages[1].id = 1;
    // The PDF attachment points at the same real picture, so only its kind keeps it from being a
    // candidate.
    archive.messages[0].attachments = {attachment(AttachmentKind::pdf, photo.string())};
    archive.messages[1].attachments = {attachment(AttachmentKind::image, photo.string())};
    const auto candidates = PhonePack::fullSizeAttachments(archive);
    // Single bytes tell the pictures apart: 1 is the participant's own, 9 the copy's own for me, 7
    // and 8 are those handed to make. The two previews give 2 files, and the full-size photo makes
    // 3.
    const struct {
        bool group, fullSize;
        std::optional<Bytes> me, them;
        std::optional<Bytes> themAfter;
        std::optional<std::string> original;
        std::size_t files;
    } cases[] = {
        {false, true, Bytes{7}, Bytes{8}, Bytes{8}, "o1-0.png", 3},
        {false, false, std::nullopt, Bytes{8}, Bytes{8}, "kept.jpg", 2},
        {false, false, Bytes{7}, std::nullopt, Bytes{1}, "kept.jpg", 2},  // no them-photo: unchanged
        {true, false, Bytes{7}, Bytes{8}, Bytes{1}, "kept.jpg", 2},       // groups keep their pictures
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the group flag and pictures of one case out of the
        // next.
        ThreadArchive copy = archive;
        copy.isGroup = c.group;
        copy.meImageData = Bytes{9};
        const PhonePack::Pack pack =
            PhonePack::make(copy, {c.me, c.them}, dir / "item", c.fullSize ? &candidates : nullptr);
        // My picture becomes whatever was passed, even nothing: the second case drops the 9. The
        // other person's stays when none is passed.
        EXPECT_EQ(pack.archive.meImageData, c.me);
        EXPECT_EQ(pack.archive.participants[0].imageData, c.themAfter);
        EXPECT_EQ(pack.archive.messages[1].attachments[0].original, c.original);
        EXPECT_EQ(pack.archive.messages[0].attachments[0].original, "kept.jpg");  // not a candidate
        EXPECT_EQ(pack.files.size(), c.files);
        // Paths are cleared on candidates and others alike, so no local path travels with the
        // pack.
        for (const Message& m : pack.archive.messages)
            for (const Attachment& a : m.attachments) EXPECT_FALSE(a.path);
    }
}

TEST(PhonePack, WritesUnderTheTitlesNameAndKeepsTheEarlierPackOnFailure) {
    saylark::test::TempDir dir;
    ThreadArchive archive;
    // A slash in a file name would name a folder, so the title A/B must come out as A-B.
    archive.title = "A/B";
    Message m;
    m.text = "hello";
    archive.messages = {m};
    const PhonePack::Pack pack = PhonePack::make(archive, {}, dir / "none", nullptr);

    const fs::path made = PhonePack::write(pack, archive.title, dir.path(), {}, PhonePack::writeArchive);
    EXPECT_EQ(made, dir / "A-B.saylark");
    EXPECT_EQ(test::modeOf(made), 0600u);
    EXPECT_EQ(ArchiveFile::read(made).archive.messages[0].text, "hello");
    const auto before = saylark::test::readBytes(made);

    // A writer that fails part-way: the file made so far goes, the earlier pack stays.
    int writes = 0;
    // The writer leaves a partial file before it throws, so write has something to clean up.
    const PhonePack::Writer failing = [&](const ThreadArchive&, const PhonePack::Files&, const fs::path& to,
                                          const PhonePack::Progress&) {
        ++writes;
        std::ofstream(to, std::ios::binary) << "half a pack";
        throw SaylarkError::badArchive("cannot write " + to.filename().string());
    };
    EXPECT_THROW(PhonePack::write(pack, archive.title, dir.path(), {}, failing), SaylarkError);
    // One call proves that the error came from the writer itself and that write did not try again.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(saylark::test::readBytes(made), before);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary file left behind
}

TEST(PhonePack, SendFolderIsPrivateAndRefusedOtherwise) {
    saylark::test::TempDir dir;
    const char* old = std::getenv("TMPDIR");
    // The text is copied because setenv may invalidate what getenv returned; afterwards the old
    // pointer serves only as a was-it-set flag.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    const fs::path folder = PhonePack::sendFolder();
    EXPECT_EQ(folder.filename(), "saylark-send");
    EXPECT_EQ(test::modeOf(folder), 0700u);

    ::chmod(folder.c_str(), 0755);
    // An existing folder that others can read makes the call throw instead of being handed out.
    EXPECT_THROW(PhonePack::sendFolder(), std::system_error);
    fs::remove(folder);
    // The link leads to a real directory, so a check that followed links would take it for a
    // folder.
    fs::create_directory_symlink(dir.path(), folder);
    try {
        PhonePack::sendFolder();
        ADD_FAILURE() << "a link was accepted";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("unsafe work folder"), std::string::npos) << error.what();
    }
    // A variable that was unset is unset again, since an empty TMPDIR is not the same as none.
    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace saylark::app
