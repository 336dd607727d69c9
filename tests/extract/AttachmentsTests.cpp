// Attachments from their rows: refused rows, names, paths under the home
// folder, presence and sizes, kinds, and places read only from regular files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "SaylarkCore/extract/MessageRules.hpp"
#include "tests/support/TestSupport.hpp"

using namespace saylark;

namespace {

// Points HOME at a folder for the life of the value.
class HomeAt {
public:
    explicit HomeAt(const std::filesystem::path& home) {
        // The old value is copied into a string before HOME is changed, because setenv may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("HOME")) old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    // If HOME was unset before, it is removed again rather than left empty, so later tests see the
    // environment as it was.
    ~HomeAt() {
        if (old_) ::setenv("HOME", old_->c_str(), 1);
        else ::unsetenv("HOME");
    }

private:
    // Empty means that HOME was not set at all, which differs from HOME being set to an empty
    // string.
    std::optional<std::string> old_;
};

void writeText(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // full size is on disk before an extractor looks.
    std::ofstream(path, std::ios::binary) << text;
}

// By default no size is recorded, which makes the extractor take it from the disk when the file is
// there.
RawAttachment row(std::optional<std::string> filename, std::optional<std::string> mime = std::nullopt,
                  std::int64_t totalBytes = 0) {
    RawAttachment a;
    a.messageRowID = 1;
    a.rowID = 1;
    a.filename = std::move(filename);
    a.mime = std::move(mime);
    a.totalBytes = totalBytes;
    return a;
}

}  // namespace

TEST(Attachments, RefusedRows) {
    RawAttachment hidden = row("/tmp/x.jpg", "image/jpeg");
    hidden.hidden = true;
    EXPECT_EQ(Extractor::makeAttachment(hidden), std::nullopt);
    EXPECT_EQ(Extractor::makeAttachment(row("~/Library/Messages/Attachments/a/b/c/x.pluginPayloadAttachment")),
              std::nullopt);
    // Just the middle row survives. A file that does not exist is no ground for refusal, whereas a
    // hidden row and a plugin payload are refused, the latter by its extension with or without a
    // folder.
    const RawAttachment rows[] = {hidden, row("/nonexistent/a.txt", "text/plain"), row("y.pluginPayloadAttachment")};
    const auto made = Extractor::makeAttachments(rows);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, "a.txt");
}

TEST(Attachments, PathsPresenceSizesAndNames) {
    test::TempDir home;
    std::filesystem::create_directories(home / "Library/Messages");
    writeText(home / "Library/Messages/note.txt", std::string(1234, 'x'));
    // Declared after the folder, so it is destroyed first: HOME is restored before the folder it
    // points to is deleted.
    HomeAt at(home.path());

    struct Case {
        const char* what;
        RawAttachment row;
        std::optional<std::string> path;
        bool missing;
        std::int64_t bytes;
        std::string name;
        AttachmentKind kind;
    };
    // The recorded 99 bytes disagree with the 1234 on disk on purpose, to show which one is taken.
    RawAttachment named = row("~/Library/Messages/note.txt", "text/plain", 99);
    named.transferName = "Shopping list.txt";
    const std::string expanded = (home / "Library/Messages/note.txt").string();
    // An empty file name counts as none: no path, marked missing, and a name made from the kind,
    // such as "Photo" for image/png. An absent file still keeps its expanded path.
    const Case cases[] = {
        {"tilde, size from the disk", row("~/Library/Messages/note.txt", "text/plain"), expanded, false, 1234,
         "note.txt", AttachmentKind::document},
        {"recorded size wins, transfer name wins", named, expanded, false, 99, "Shopping list.txt",
         AttachmentKind::document},
        {"absent file keeps the recorded size", row("~/Library/Messages/gone.jpg", "image/jpeg", 0),
         (home / "Library/Messages/gone.jpg").string(), true, 0, "gone.jpg", AttachmentKind::image},
        {"no file name", row(std::nullopt, "text/vcard", 5), std::nullopt, true, 5, "Contact card",
         AttachmentKind::contact},
        {"empty file name", row("", "image/png"), std::nullopt, true, 0, "Photo", AttachmentKind::image},
    };
    for (const auto& c : cases) {
        const auto a = Extractor::makeAttachment(c.row);
        ASSERT_TRUE(a) << c.what;
        EXPECT_EQ(a->path, c.path) << c.what;
        EXPECT_EQ(a->missing, c.missing) << c.what;
        EXPECT_EQ(a->bytes, c.bytes) << c.what;
        EXPECT_EQ(a->name, c.name) << c.what;
        EXPECT_EQ(a->kind, c.kind) << c.what;
        EXPECT_EQ(a->mime, c.row.mime) << c.what;
        // None of these rows yields a place or a preview, not even the images, whose files do not
        // exist.
        EXPECT_EQ(a->place, std::nullopt) << c.what;
        EXPECT_EQ(a->preview, std::nullopt) << c.what;
    }
}

TEST(Attachments, PlacesComeFromRegularFilesOnly) {
    test::TempDir dir;
    // The doubled backslash puts one backslash in the file, the vCard escape for a comma. It has
    // to be undone before the link's ll value splits into 48.85 and 2.35.
    const std::string card = "BEGIN:VCARD\nURL;type=pref:http://maps.example.com/?ll=48.85\\,2.35&q=Paris\nEND:VCARD\n";
    writeText(dir / "Paris.loc.vcf", card);
    // The pipes carry names that would otherwise invite a search for a place, a location card and
    // a photo. A check by name alone would try to read them.
    ASSERT_EQ(::mkfifo((dir / "Pipe.loc.vcf").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);

    const auto located = Extractor::makeAttachment(row((dir / "Paris.loc.vcf").string(), "text/x-vlocation"));
    // Both levels are asserted because the lines below dereference the attachment and its place.
    ASSERT_TRUE(located && located->place);
    EXPECT_EQ(located->kind, AttachmentKind::location);
    EXPECT_DOUBLE_EQ(*located->place->latitude, 48.85);
    EXPECT_EQ(located->place->source, Place::Source::sharedLocation);

    // A FIFO is present but never opened: reading it would block the run.
    for (const char* name : {"Pipe.loc.vcf", "pipe.jpg"}) {
        const auto a = Extractor::makeAttachment(row((dir / name).string()));
        ASSERT_TRUE(a) << name;
        // A pipe exists, so it is not missing; being present and being readable for a place are
        // separate questions.
        EXPECT_FALSE(a->missing) << name;
        EXPECT_EQ(a->place, std::nullopt) << name;
    }
    EXPECT_FALSE(Extractor::allStickers(std::vector<Attachment>{*located}));
}
