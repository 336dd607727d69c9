// The sample conversation: make-db's story "sample" through the extraction
// and the previews, as the application's build makes it, and what the archive
// then holds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "support/TestSupport.hpp"
#include "makedb/Generate.hpp"
#include "makedb/Schema.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

// An empty schema leaves the choice to the generator, which the first test expects to be the last
// of schemaNames(). The manifest is both returned and found on disk afterwards, at
// manifestPathFor(db).
makedb::Manifest makeStory(const fs::path& db, const std::string& schema = {}) {
    makedb::GenerateOptions o;
    o.database = db;
    o.schema = schema;
    o.story = "sample";
    return makedb::generate(o);
}

// Runs the tool through the shell, so quotes inside the arguments hold words together, and drops
// whatever it prints. Gives the exit code, or -1 when the command did not exit normally.
// SAYLARK_DEV must be set before the call, as a null pointer cannot become a string;
// SetUpTestSuite checks it first.
int runDev(const std::string& arguments) {
    const char* tool = std::getenv("SAYLARK_DEV");
    const int status = std::system((std::string(tool) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SampleStory, IsTheSameBytesEveryRunAndWritesOnEverySchema) {
    test::TempDir dir;
    const fs::path db = dir / "sample.db";
    makeStory(db);
    const auto first = test::readBytes(db);
    const auto manifest = test::readBytes(makedb::manifestPathFor(db));
    // Attachments, manifest and database all go, so the second run starts from nothing and cannot
    // pass by leaving the first run's files in place. It writes to the same path, hence the copies
    // taken in memory above.
    fs::remove_all(makedb::attachmentsDirFor(db));
    fs::remove(makedb::manifestPathFor(db));
    fs::remove(db);
    const makedb::Manifest again = makeStory(db);
    EXPECT_TRUE(test::readBytes(db) == first);
    EXPECT_TRUE(test::readBytes(makedb::manifestPathFor(db)) == manifest);
    EXPECT_EQ(again.story, "sample");
    EXPECT_EQ(again.schema, makedb::schemaNames().back()) << "the newest schema by default";
    ASSERT_EQ(again.people.size(), 1u);
    EXPECT_EQ(again.people[0].name, "Tessa Marlow");

    // Older generations lack reactions, replies or edits; the story still
    // writes every line, as the rows those generations can hold.
    for (const std::string& schema : makedb::schemaNames()) {
        SCOPED_TRACE(schema);
        // Every schema writes to a file of its own, so no run meets another's output. Both counts
        // are held against the default run: the number of messages must not change with the
        // schema, and each message must be exactly one row.
        const makedb::Manifest m = makeStory(dir / (schema + ".db"), schema);
        EXPECT_EQ(m.messages, again.messages);
        EXPECT_EQ(m.totals().rows, again.messages);
    }
}

// Made once for the tests below: database, extraction, previews, packed file.
class SampleArchive : public ::testing::Test {
protected:
    // Each step feeds the next: database, extraction, previews with the packed file, then the
    // packed file read back. contents_ is set last, so a step that fails leaves it null, and SetUp
    // turns that into a failure of each test.
    static void SetUpTestSuite() {
        if (!std::getenv("SAYLARK_DEV")) return;
        dir_ = new test::TempDir;
        const fs::path db = *dir_ / "sample.db";
        manifest_ = new makedb::Manifest(makeStory(db));
        const std::string raw = (*dir_ / "raw.saylark").string();
        raw_ = new fs::path(raw);
        packed_ = new fs::path(*dir_ / "Sample.saylark");
        // Must finish before the previews step, which takes this raw file as its input. The raw
        // file and the loose previews stay in the folder, because later tests compare the packed
        // file with them.
        if (runDev("extract " + db.string() + " --person p:4155550142 --name 'Tessa Marlow' -o " + raw) != 0) return;
        if (runDev("previews " + raw + " " + (*dir_ / "previews").string() + " --pack " + packed_->string()) != 0)
            return;
        contents_ = new ArchiveFile::Contents(ArchiveFile::read(*packed_));
    }
    // An early return from SetUpTestSuite leaves some of these pointers null, which delete
    // accepts.
    static void TearDownTestSuite() {
        delete contents_;
        delete packed_;
        delete raw_;
        delete manifest_;
        delete dir_;
        contents_ = nullptr;
    }
    // Tells a missing tool from a broken one: without SAYLARK_DEV the tests are skipped, but with
    // it a null contents_ is a failure.
    void SetUp() override {
        if (!std::getenv("SAYLARK_DEV")) GTEST_SKIP() << "SAYLARK_DEV is not set";
        ASSERT_NE(contents_, nullptr) << "the dev tool failed to make the sample";
    }

    // Static because GoogleTest builds a new fixture object for each test, while the files are
    // made once for the whole suite. The tests only read them, so their order does not matter.
    static inline test::TempDir* dir_ = nullptr;
    static inline makedb::Manifest* manifest_ = nullptr;
    static inline fs::path* raw_ = nullptr;
    static inline fs::path* packed_ = nullptr;
    static inline ArchiveFile::Contents* contents_ = nullptr;
};

TEST_F(SampleArchive, HoldsTheInvariantsAndTheManifestsCounts) {
    const ThreadArchive& a = contents_->archive;
    EXPECT_EQ(ArchiveCheck::firstViolation(a), std::nullopt);
    EXPECT_EQ(a.title, "Tessa Marlow");
    ASSERT_EQ(a.participants.size(), 1u);
    EXPECT_EQ(a.participants[0].name, "Tessa Marlow");
    EXPECT_FALSE(a.isGroup);
    const makedb::Counts totals = manifest_->totals();
    // The manifest's figures come from the generator and the archive's from the extraction, so
    // equal numbers mean that no message was lost or added between them.
    EXPECT_EQ(static_cast<std::int64_t>(a.messages.size()), totals.messages);
    EXPECT_GE(a.messages.size(), 300u);
    EXPECT_LE(a.messages.size(), 1500u);
    EXPECT_EQ(a.report.edited, totals.edited);
    EXPECT_EQ(a.report.unsent, totals.unsent);
    EXPECT_EQ(a.report.replies, totals.replies);
    EXPECT_EQ(a.report.reactionsRemoved, totals.reactionsRemoved);
    EXPECT_GT(a.report.textFromBody, 0) << "some text lives only in the archived body";
    // About two years, from the first message to the last.
    const double days =
        (a.messages.back().date.secondsSinceReferenceDate - a.messages.front().date.secondsSinceReferenceDate) / 86400;
    // Two years are about 730 days; the bounds leave room on both sides.
    EXPECT_GT(days, 600);
    EXPECT_LT(days, 800);
}

TEST_F(SampleArchive, HoldsWhatTheSamplePromises) {
    const ThreadArchive& a = contents_->archive;
    int links = 0, money = 0, questions = 0, reacted = 0, replies = 0, edited = 0, unsent = 0, previews = 0, cards = 0;
    std::set<std::pair<long, long>> photoPlaces;  // rounded to a tenth of a degree: one per city
    for (const Message& m : a.messages) {
        // A condition adds 0 or 1, so these count messages, not items: a message with three links
        // adds one to links.
        links += !m.links.empty();
        money += m.flags.contains(MessageFlags::money);
        questions += m.flags.contains(MessageFlags::question);
        reacted += !m.reactions.empty();
        replies += m.replyTo.has_value();
        edited += m.edited;
        unsent += m.unsent;
        for (const Attachment& at : m.attachments) {
            // Attachments without a place are passed over, so previews counts placed photos only.
            // The check on the number of embedded files below therefore also demands that no photo
            // without a place has a preview embedded.
            if (!at.place) continue;
            if (at.kind == AttachmentKind::image) {
                ASSERT_TRUE(at.place->hasCoordinate());
                // Latitudes 37.77 and 37.81 both become 378, so photos taken close together
                // usually fall on one entry of the set.
                photoPlaces.insert({std::lround(*at.place->latitude * 10), std::lround(*at.place->longitude * 10)});
                ASSERT_TRUE(at.preview.has_value()) << "every photo has its preview";
                EXPECT_TRUE(contents_->files.contains(*at.preview)) << *at.preview << " is embedded";
                ++previews;
            } else {
                ++cards;
            }
        }
    }
    EXPECT_GE(photoPlaces.size(), 6u) << "photos in different cities";
    EXPECT_GT(cards, 0);
    // Files are keyed by name, so two photos sharing one preview would make this count differ as
    // well.
    EXPECT_EQ(contents_->files.size(), static_cast<std::size_t>(previews)) << "nothing but the previews is embedded";
    EXPECT_GE(links, 5);
    EXPECT_GE(money, 10);
    EXPECT_GE(questions, 20);
    EXPECT_GE(reacted, 50);
    EXPECT_GE(replies, 3);
    EXPECT_GE(edited, 1);
    EXPECT_GE(unsent, 1);
    EXPECT_GT(a.report.reactionsRemoved, 0);

    std::size_t topics = 0, areas = 0;
    // Everyday topics and categories are left out of the count, so they cannot fill the minimum by
    // themselves.
    for (const Topic& t : a.topics) topics += !t.isEveryday;
    for (const Topic& t : a.categories) areas += !t.isEveryday;
    EXPECT_GE(topics, 3u);
    EXPECT_GE(areas, 4u);
    EXPECT_GE(a.sessions.size(), 50u);
}

TEST_F(SampleArchive, PackedPreviewsAreTheOnesTheToolWrites) {
    for (const auto& [name, bytes] : contents_->files) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(test::readBytes(*dir_ / "previews" / name) == bytes);
        // Stops before the bytes are indexed when a preview is too short.
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
    }
}

// The extraction points at the attachment files of this machine; the packed
// file, which travels, names none of them, nor any other path.
TEST_F(SampleArchive, PackedFileNamesNoPathOfTheMachineThatMadeIt) {
    const ThreadArchive raw = ArchiveFile::read(*raw_).archive;
    // Guards the last check: if the extraction held no absolute path, finding none in the packed
    // file would prove nothing.
    EXPECT_FALSE(test::absolutePathsIn(ArchiveFile::encodeJSON(raw)).empty()) << "the extraction has paths to clear";

    for (const Message& m : contents_->archive.messages)
        for (const Attachment& at : m.attachments) EXPECT_EQ(at.path, std::nullopt) << at.name;
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // paths found.
    EXPECT_EQ(test::absolutePathsIn(ArchiveFile::encodeJSON(contents_->archive)), std::vector<std::string>{});
}

}  // namespace
}  // namespace saylark
