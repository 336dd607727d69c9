// Saving: the progress line, runs of several conversations with failures,
// previews and the own photo, the two-step library save, leaving and
// quitting during a run, and the receipts each save leaves.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <fstream>
#include <thread>

#include "AppTestSupport.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/GeneratedDatabase.hpp"
#include "support/TestSupport.hpp"
#include "library/LibraryStore.hpp"
#include "shell/MacRouter.hpp"
#include "wizard/SaveReceipt.hpp"
#include "wizard/SaveRun.hpp"

namespace saylark::app {
namespace {
namespace fs = std::filesystem;
using saylark::test::TempDir;
using Phase = Extractor::Phase;

// Saves conversations from generated databases and checks what each save leaves behind: library
// entries, receipts, signals and temporary folders. A run starts working on its own once
// constructed and reports through signals, so a test attaches its spies right after making it and
// then waits for finished(). The run uses the harness's library and folders, so the harness must
// outlive it. Later tests take the same path by hand, staging on a worker and committing on the
// main thread, and then through the whole wizard.
TEST(SaveProgress, LineAndFraction) {
    struct Case {
        Phase phase;
        double f;
        std::size_t index, count;
        const char* text;
        double fraction;
    };
    // The fraction is (index + share of one conversation) / count. Decoding at 1 stands at 0.4 of
    // a conversation, so the second of three shows (1 + 0.4) / 3, about 0.467. A count of 0 is
    // treated like 1: no division by zero, and no "(1 of 1)" in the text.
    const Case cases[] = {
        {Phase::reading, 0, 0, 3, "Reading messages (1 of 3)", 0},
        {Phase::decoding, 1, 1, 3, "Decoding text (2 of 3)", (0.4 + 1) / 3},
        {Phase::finishing, 0.3, 2, 3, "Finishing (3 of 3)", (0.98 + 2) / 3},
        {Phase::organizing, 0.5, 0, 1, "Finding topics", 0.725},
        {Phase::detecting, 0.9, 0, 1, "Finding links, places and plans", 0.45},
        {Phase::reading, 1, 0, 0, "Reading messages", 0.05},
    };
    for (const Case& c : cases) {
        const SaveProgress shown = SaveProgress::of(c.phase, c.f, c.index, c.count);
        EXPECT_EQ(shown.phase.toStdString(), c.text);
        EXPECT_NEAR(shown.fraction, c.fraction, 1e-12) << c.text;
    }
}

// The error code makes a missing folder give an empty list instead of an exception, so a Receipts
// folder that was never made counts as empty.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The process id keeps snapshots of other test processes out of the count, and the dash after it
// stops id 12 from matching 123. Each match adds its bool as 1.
int snapshots() {
    int n = 0;
    const std::string prefix = std::string(MessagesDatabase::kSnapshotPrefix) + std::to_string(::getpid()) + "-";
    for (const auto& e : fs::directory_iterator(PrivateTempDir::base()))
        n += e.path().filename().string().starts_with(prefix);
    return n;
}

// The folder is declared first so that it is removed last, after the library and this reference to
// the database are gone. The database is shared because a run keeps its own reference to it.
struct RunHarness {
    TempDir dir;
    LibraryStore library{dir / "Library"};
    std::shared_ptr<MessagesDatabase> db;
    std::vector<PersonSummary> people;

    explicit RunHarness(const fs::path& database) {
        db = std::make_shared<MessagesDatabase>(database, SourceInfo::Kind::testData);
        people = db->listPeople();
    }
    // The first n people (no groups), busiest first.
    std::vector<PersonSummary> persons(std::size_t n) const {
        // Gives fewer than n when the database has fewer people, so a caller that indexes the list
        // must check its size first.
        std::vector<PersonSummary> out;
        for (const auto& p : people)
            if (!p.isGroup && out.size() < n) out.push_back(p);
        return out;
    }
    SaveRun::Settings settings(std::vector<PersonSummary> list, bool previews = false) {
        // The nullopt is the user's own card, me, which a test fills in afterwards when it needs
        // one.
        return {std::move(list), db, previews, std::nullopt, dir / "Receipts"};
    }
};

// A person whose chats the database does not hold: extracting it fails.
PersonSummary vanished() {
    PersonSummary p;
    p.id = "p:0000000000";
    p.name = "Gone";
    p.chatIDs = {987654321};
    return p;
}

TEST(SaveRun, SeparatelyWithTheSecondFailing) {
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 7, 900);
    RunHarness h(gen.database);
    auto list = h.persons(2);
    ASSERT_EQ(list.size(), 2u);
    // The failing person goes between two good ones, so that the third being saved proves a
    // failure does not end the run.
    list.insert(list.begin() + 1, vanished());
    SaveRun run(&h.library, h.settings(list));
    QSignalSpy progress(&run, &SaveRun::progress), failed(&run, &SaveRun::failed), phases(&run, &SaveRun::phaseShown);
    ASSERT_TRUE(test::waitUntil([&] { return run.finished(); }));

    EXPECT_EQ(h.library.count(), 2);
    EXPECT_EQ(filesIn(h.dir / "Receipts").size(), 2u);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    ASSERT_TRUE(run.lastItem());
    ASSERT_TRUE(run.lastArchive());
    EXPECT_EQ(run.lastItem()->id, run.lastArchive()->id);
    // The last success is the third person, who is at index 2 after the insertion.
    EXPECT_EQ(run.lastItem()->title.toStdString(), list[2].name);
    EXPECT_EQ(phases.count(), 0);  // no previews asked
    // Reports come in order: the first says (1 of 3) from 0, the fractions never fall back.
    ASSERT_GT(progress.count(), 3);
    EXPECT_EQ(progress.first().at(0).toString(), "Reading messages (1 of 3)");
    double last = 0;
    for (const auto& report : progress) {
        EXPECT_GE(report.at(1).toDouble(), last);
        last = report.at(1).toDouble();
    }
    // The last report is from finishing the third conversation: (2 + 0.98) / 3, about 0.993. The
    // failed person still takes up an index, and the reports stop short of 1.
    EXPECT_NEAR(last, (0.98 + 2) / 3, 1e-9);
}

TEST(SaveRun, AllFailingSavesNothing) {
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 7, 900);
    RunHarness h(gen.database);
    SaveRun run(&h.library, h.settings({vanished(), vanished()}));
    QSignalSpy failed(&run, &SaveRun::failed);
    ASSERT_TRUE(test::waitUntil([&] { return run.finished(); }));
    EXPECT_EQ(failed.count(), 2);
    EXPECT_FALSE(run.lastItem());
    EXPECT_EQ(h.library.count(), 0);
    EXPECT_TRUE(filesIn(h.dir / "Receipts").empty());
    // Looks at the folder itself, because a staged save that was never committed would not show in
    // the library's count.
    EXPECT_TRUE(filesIn(h.dir / "Library").empty());  // no staging left either
}

TEST(SaveRun, PreviewsAndTheOwnPhoto) {
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 7, 900);
    RunHarness h(gen.database);
    auto settings = h.settings(h.persons(1), true);
    settings.me = ContactsResolver::Me{"Me", Bytes{0xFF, 0xD8, 0xFF, 0xD9}};
    SaveRun run(&h.library, std::move(settings));
    QSignalSpy phases(&run, &SaveRun::phaseShown);
    ASSERT_TRUE(test::waitUntil([&] { return run.finished(); }));
    // The previews line counts from 0 to all of the candidates, never backwards.
    const std::size_t total = PreviewMaker::candidates(*run.lastArchive()).size();
    ASSERT_GE(phases.count(), 1);
    EXPECT_EQ(phases.first().at(0).toString(), SaveRun::previewsPhase(0, total));
    EXPECT_EQ(phases.last().at(0).toString(), SaveRun::previewsPhase(total, total));
    // Compares neighbours, so the same line may not be sent twice in a row.
    for (qsizetype i = 1; i < phases.count(); ++i)
        EXPECT_NE(phases.at(i).at(0).toString(), phases.at(i - 1).at(0).toString()) << i;
    ASSERT_TRUE(run.lastArchive());
    EXPECT_EQ(run.lastArchive()->meImageData, (Bytes{0xFF, 0xD8, 0xFF, 0xD9}));
    EXPECT_TRUE(fs::exists(h.library.root() / run.lastItem()->id.text() / "me.jpg"));

    // A card without a picture clears the extractor's.
    auto again = h.settings(h.persons(1));
    // A card whose photo is nullopt is not the same as no card at all: it is present, and says
    // that there is no picture.
    again.me = ContactsResolver::Me{"Me", std::nullopt};
    SaveRun second(&h.library, std::move(again));
    ASSERT_TRUE(test::waitUntil([&] { return second.finished(); }));
    EXPECT_FALSE(second.lastArchive()->meImageData);
}

TEST(SaveRun, PreviewsLineCountsInTheLocalesDigits) {
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    // Otherwise later tests would format their numbers the German way.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(SaveRun::previewsPhase(0, 0), "Making photo previews");
    EXPECT_EQ(SaveRun::previewsPhase(0, 7), "Making photo previews (0 of 7)");
    EXPECT_EQ(SaveRun::previewsPhase(1234, 3463), "Making photo previews (1,234 of 3,463)");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SaveRun::previewsPhase(1234, 3463), "Making photo previews (1.234 of 3.463)");
    QLocale::setDefault(before);
}

TEST(SaveRun, QuittingStopsTheWorkerAndLeavesNothing) {
    // Much larger than the other databases here, so that the run is still busy when its scope
    // ends.
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 9, 20000);
    RunHarness h(gen.database);
    // The harness's open database accounts for this one snapshot, the starting point for the
    // counts below.
    ASSERT_EQ(snapshots(), 1);
    {
        SaveRun run(&h.library, h.settings(h.persons(3)));
        QSignalSpy progress(&run, &SaveRun::progress);
        // Waits for a first report, so that the worker is known to be under way when the run is
        // destroyed.
        ASSERT_TRUE(test::waitUntil([&] { return progress.count() > 0; }));
        h.db.reset();  // the run holds its own reference
        EXPECT_EQ(snapshots(), 1);
    }  // quitting: stopped at its next report, waited for
    // The run held the last reference, so its destructor must have let the database go before
    // returning, or the snapshot would still be there.
    EXPECT_EQ(snapshots(), 0);
    std::vector<fs::path> left = filesIn(h.dir / "Library");
    EXPECT_LE(left.size(), 1u);  // at most the one conversation finished before
    for (const fs::path& entry : left) EXPECT_FALSE(entry.filename().string().starts_with(LibraryStore::stagingPrefix));
}

TEST(LibraryTwoStep, StagedOnAWorkerCommittedOnTheMainThread) {
    TempDir dir;
    LibraryStore library(dir / "Library");
    const ThreadArchive archive = saylark::test::sampleArchive(6, 20);
    // An optional lets the worker build the save in place and lets the test choose when it is
    // destroyed. The join orders the worker's write before the reads below, so no lock is needed.
    std::optional<StagedSave> staged;
    std::thread worker([&] { staged.emplace(library.stage(archive, {{"p1-0.jpg", Bytes{1, 2}}}, false)); });
    worker.join();
    ASSERT_TRUE(staged);
    EXPECT_EQ(library.count(), 0);  // not listed until committed
    EXPECT_TRUE(fs::exists(staged->folder() / "previews/p1-0.jpg"));
    const LibraryItem item = library.commit(std::move(*staged));
    // Destroys the moved-from save on purpose: it must no longer own the folder, or it would take
    // the files just committed with it.
    staged.reset();
    EXPECT_EQ(library.count(), 1);
    EXPECT_TRUE(fs::exists(dir / "Library" / item.id.text() / "conversation.saylark"));

    // Dropped uncommitted, a staged save leaves nothing.
    fs::path folder;
    {
        StagedSave dropped = library.stage(saylark::test::sampleArchive(8, 5), {}, false);
        folder = dropped.folder();
        EXPECT_TRUE(fs::exists(folder));
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(library.count(), 1);
}

TEST(SaveFlow, TogetherDoubleStartAndLeavingTheWizard) {
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 7, 900);
    TempDir dir;
    QSettings().clear();
    LibraryStore library(dir / "Library");
    MacRouter router(&library);
    ExtractFlow::Environment env;
    env.receiptsFolder = dir / "Receipts";
    env.contactsFolder = dir / "Contacts";
    // The database is passed as a launch switch, which takes effect when handleAppear() is called.
    router.setWizard(LaunchOptions{{}, gen.database, false}, env);
    ExtractFlow* flow = router.flow();
    flow->handleAppear();
    ASSERT_TRUE(test::waitUntil([&] { return flow->step() == ExtractFlow::Pick; }));

    // Three chosen, saved together: one conversation with the counts added up.
    std::int64_t total = 0;
    int chosen = 0;
    for (const auto& p : flow->people()) {
        if (p.isGroup || chosen == 3) continue;
        flow->toggleChosen(QString::fromStdString(p.id));
        total += p.messageCount;
        ++chosen;
    }
    flow->startSave(true);
    EXPECT_EQ(flow->step(), ExtractFlow::Working);
    // The step is still Working here. If this start were taken, it would save the people
    // separately and break the count of 1 below.
    flow->startSave(false);  // a second start during the run does nothing
    ASSERT_TRUE(test::waitUntil([&] { return flow->step() == ExtractFlow::Done; }));
    EXPECT_EQ(library.count(), 1);
    EXPECT_EQ(flow->chosenCount(), 0);
    ASSERT_TRUE(flow->saved());
    EXPECT_EQ(flow->savedArchive()->report.messages, library.items().front().messageCount);
    EXPECT_GT(total, 0);
    // One conversation: no "(1 of 3)" after a phase's name; only the previews line counts (its photos).
    const QString last = flow->phase();
    EXPECT_TRUE(!last.contains(" of ") || last.startsWith(QLatin1String(SaveRun::kPreviewsPhase))) << last.toStdString();

    // Save another: the same list at the pick step.
    flow->saveAnother();
    EXPECT_EQ(flow->step(), ExtractFlow::Pick);
    EXPECT_FALSE(flow->saved());

    // A run the user leaves finishes into the library without its wizard.
    flow->toggleChosen(QString::fromStdString(flow->people().front().id));
    flow->startSave(true);
    // Attached only now, so that it counts the changes made by leaving: open() and
    // startExtraction() together must announce a new flow once.
    QSignalSpy flowChanged(&router, &MacRouter::flowChanged);
    router.open(library.items().front());
    router.startExtraction();  // a new wizard: the old flow's run is handed over
    EXPECT_EQ(flowChanged.count(), 1);
    // Only addresses are compared. The old flow may already be deleted, so it must not be
    // dereferenced from here on.
    EXPECT_NE(router.flow(), flow);
    // The library goes from 1 to 2 without the old wizard. Waiting for leftSaves() to reach 0 as
    // well makes sure that the run handed over has ended before the test's folder is removed.
    ASSERT_TRUE(test::waitUntil([&] { return library.count() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return router.leftSaves() == 0; }));
    // Ctrl+N within the wizard starts it over: a new flow at its first step.
    ExtractFlow* current = router.flow();
    router.startExtraction();
    EXPECT_NE(router.flow(), current);
    EXPECT_EQ(router.flow()->step(), ExtractFlow::Welcome);
}

TEST(SaveReceipt, MaskingAndDocument) {
    // The last four digits stay after an ellipsis, fewer if there are fewer: "ab12" gives "…12",
    // and no digits leave the ellipsis alone. An address with an @ becomes the word "email". The
    // Arabic digits show that the cut goes by characters and not by UTF-8 bytes.
    const std::pair<const char*, const char*> masks[] = {
        {"+1 (555) 123-4567", "…4567"},
        {"Ann@Example.com", "email"},
        {"no digits", "…"},
        {"ab12", "…12"},
        {"١٢٣٤٥", "…٢٣٤٥"},
    };
    for (const auto& [handle, masked] : masks)
        EXPECT_EQ(SaveReceipt::mask(handle), QString::fromUtf8(masked)) << handle;

    ThreadArchive archive = saylark::test::sampleArchive(4, 3);
    archive.participants = {{"p1", "Ann Lee", {"+15551234567", "ann@x.org"}, std::nullopt},
                            {"p2", "bo", {}, std::nullopt}};
    archive.source.kind = SourceKind::iphoneBackup;
    archive.source.chatCount = 2;
    // A fixed UTC time makes the saved stamp exact, whatever the machine's time zone.
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    const QByteArray bytes = SaveReceipt::document(archive, now);
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(o.keys(), (QStringList{"addresses", "areas", "chats", "first", "last", "report", "saved", "sessions",
                                     "source", "topics", "who"}));
    EXPECT_EQ(o["saved"].toString(), "2024-05-06T07:08:09Z");
    // Names are cut to capital initials: "Ann Lee" gives AL and "bo" gives B.
    EXPECT_EQ(o["who"].toArray(), (QJsonArray{"AL", "B"}));
    // Both entries come from the first participant; the second has no handles and adds none.
    EXPECT_EQ(o["addresses"].toArray(), (QJsonArray{"\u20264567", "email"}));
    EXPECT_EQ(o["source"].toString(), "iphoneBackup");
    EXPECT_EQ(o["chats"].toInt(), 2);
    EXPECT_TRUE(o["first"].toString().endsWith("Z"));
    EXPECT_EQ(o["report"].toObject()["messages"].toInteger(), archive.report.messages);
    // The text is sorted at every level, the report's keys included.
    const QString text = QString::fromUtf8(bytes);
    // A parsed QJsonObject sorts its own keys, so the order can only be checked in the raw text.
    // The closing quote keeps the first search from matching inside "attachmentsMissing".
    EXPECT_LT(text.indexOf("\"attachments\""), text.indexOf("\"attachmentsMissing\""));
    EXPECT_LT(text.indexOf("\"decodedByFoundation\""), text.indexOf("\"messages\": "));

    // Without messages there is no first or last date, and both come out as empty strings.
    ThreadArchive empty;
    const QJsonObject e = QJsonDocument::fromJson(SaveReceipt::document(empty, now)).object();
    EXPECT_EQ(e["first"].toString(), "");
    EXPECT_EQ(e["last"].toString(), "");
}

TEST(SaveReceipt, NeverReplacesAFileNorFollowsALink) {
    TempDir dir;
    const fs::path folder = dir / "Receipts";
    const ThreadArchive archive = saylark::test::sampleArchive(4, 3);
    // One time serves both the expected name and the writes. Asking the clock again could fall
    // into the next second and give another stem.
    const QDateTime now = QDateTime::currentDateTime();
    const std::string stem = "receipt-" + now.toString("yyyyMMdd-HHmmss").toStdString();
    fs::create_directories(folder);
    // The link's target does not exist, so a check that follows links would take the name for
    // free, and opening it for writing could create the target.
    fs::create_symlink(dir / "elsewhere.json", folder / (stem + ".json"));  // someone's link at the name

    std::vector<std::string> names;
    // The link occupies the plain name, so the three writes with the same time move on to -2, -3
    // and -4.
    for (int i = 0; i < 3; ++i) names.push_back(SaveReceipt::write(archive, folder, now)->filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{stem + "-2.json", stem + "-3.json", stem + "-4.json"}));
    EXPECT_FALSE(fs::exists(dir / "elsewhere.json"));
    EXPECT_EQ(test::modeOf(folder / names[0]), 0600u);
    // The folder was made above with the default mode, so 0700 shows that write() also narrows a
    // folder it finds already there.
    EXPECT_EQ(test::modeOf(folder), 0700u);

    // A folder that cannot be made: no receipt, no exception.
    std::ofstream(dir / "file") << "x";
    // Its parent is a regular file, so the folder cannot be made, and the empty optional is how
    // the caller learns of it.
    EXPECT_FALSE(SaveReceipt::write(archive, dir / "file/Receipts", now));
}

}  // namespace
}  // namespace saylark::app
