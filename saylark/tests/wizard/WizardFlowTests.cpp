// The wizard's flow on generated Messages databases in private folders:
// the step machine with an injected access test, the access poll, loading on
// a worker, the pick step's search, choices and totals, and the done step's
// words.
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <map>
#include <sys/stat.h>

#include "AppTestSupport.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/GeneratedDatabase.hpp"
#include "support/TestSupport.hpp"
#include "library/LibraryStore.hpp"
#include "design/DateFormats.hpp"
#include "wizard/ExtractFlow.hpp"
#include "wizard/PickRowsModel.hpp"

namespace saylark::app {
namespace {
namespace fs = std::filesystem;
using saylark::test::TempDir;
using Access = MessagesDatabase::Access;
using Step = ExtractFlow::Step;

// Snapshot folders of this process.
int snapshots() {
    int n = 0;
    const std::string prefix = std::string(MessagesDatabase::kSnapshotPrefix) + std::to_string(::getpid()) + "-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(PrivateTempDir::base(), ec))
        n += e.path().filename().string().starts_with(prefix);
    return n;
}

// A flow over a private library whose access test answers from a table
// (paths not in it: the real test).
struct Harness {
    TempDir dir;
    LibraryStore library{dir / "Library"};
    std::map<fs::path, Access> answers;
    ExtractFlow::Environment env;
    std::unique_ptr<ExtractFlow> flow;

    explicit Harness(LaunchOptions launch = {}) {
        QSettings().clear();
        env.macDatabase = dir / "home/Library/Messages/chat.db";
        env.contactsFolder = dir / "Contacts";
        env.receiptsFolder = dir / "Receipts";
        env.discoverBackups = [] { return std::vector<PhoneBackup>{}; };
        env.pollInterval = std::chrono::milliseconds(20);
        env.access = [this](const fs::path& p) {
            const auto it = answers.find(p);
            return it != answers.end() ? it->second : MessagesDatabase::access(p);
        };
        flow = std::make_unique<ExtractFlow>(&library, std::move(launch), env);
    }
    bool waitForStep(Step step) {
        return test::waitUntil([&] { return flow->step() == step && !flow->loading(); });
    }
};

const std::string kMissing =
    "No Messages history was found here. Copy a Mac\u2019s Messages folder to ~/Library/Messages, or pick an "
    "iPhone backup or a database file.";

TEST(WizardSteps, SourcesAndTheirOutcomes) {
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 3, 300);
    Harness h;
    EXPECT_EQ(h.flow->step(), Step::Welcome);
    EXPECT_EQ(h.flow->sourceLabel(), "Messages on this computer");

    // Nothing at the Mac's place: the welcome step with the sentence.
    h.flow->openSource();
    EXPECT_EQ(h.flow->step(), Step::Welcome);
    EXPECT_EQ(h.flow->error().toStdString(), kMissing);

    // A folder picked as a database is named, not opened.
    h.flow->chooseDatabaseFile(QString::fromStdString((h.dir / "Library").string()));
    EXPECT_EQ(h.flow->step(), Step::Welcome);
    EXPECT_TRUE(h.flow->error().endsWith("is not a Messages database.")) << h.flow->error().toStdString();
    EXPECT_FALSE(h.flow->loading());

    // A file URL from the dialog opens as the "file" source.
    h.flow->chooseDatabaseFile(QUrl::fromLocalFile(QString::fromStdString(gen.database.string())).toString());
    EXPECT_TRUE(h.flow->loading());
    EXPECT_TRUE(h.flow->error().isEmpty());
    ASSERT_TRUE(h.waitForStep(Step::Pick));
    EXPECT_EQ(h.flow->sourceLabel().toStdString(), gen.database.filename().string());
    EXPECT_FALSE(h.flow->people().empty());
    EXPECT_NE(h.flow->database(), nullptr);
    EXPECT_EQ(h.flow->contacts(), nullptr);  // no cards in the Contacts folder

    // A backup refused: the access step with the poll.
    PhoneBackup backup;
    backup.id = "b1";
    backup.deviceName = "Kim";
    backup.smsDB = gen.database;
    h.answers[gen.database] = Access::needsFullDiskAccess;
    h.flow->chooseBackup(backup);
    EXPECT_EQ(h.flow->step(), Step::Access);
    EXPECT_EQ(h.flow->sourceLabel(), "Kim backup");
    h.flow->accessStepAppeared();
    EXPECT_TRUE(h.flow->polling());
    EXPECT_TRUE(QSettings().value(ExtractFlow::kAwaitingAccessKey).toBool());
    // Still refused: the poll goes on. Readable: the same backup opens.
    QTest::qWait(80);
    EXPECT_EQ(h.flow->step(), Step::Access);
    EXPECT_TRUE(h.flow->polling());
    h.answers.erase(gen.database);
    ASSERT_TRUE(h.waitForStep(Step::Pick));
    EXPECT_FALSE(h.flow->polling());
    EXPECT_FALSE(QSettings().value(ExtractFlow::kAwaitingAccessKey).toBool());
    EXPECT_EQ(h.flow->source().kind, ExtractFlow::Source::Kind::backup);
}

TEST(WizardSteps, ARefusedSourceThatGoesAwayEndsTheWait) {
    Harness h;
    const fs::path file = h.dir / "chat.db";
    h.answers[file] = Access::needsFullDiskAccess;
    h.flow->chooseDatabaseFile(QString::fromStdString(file.string()));
    h.flow->accessStepAppeared();
    ASSERT_TRUE(h.flow->polling());
    h.answers[file] = Access::missing;
    ASSERT_TRUE(test::waitUntil([&] { return h.flow->step() == Step::Welcome; }));
    EXPECT_FALSE(h.flow->polling());
    EXPECT_EQ(h.flow->error().toStdString(), kMissing);

    // "Check again" tests once; leaving the screen stops the poll.
    h.answers[file] = Access::needsFullDiskAccess;
    h.flow->openSource();
    h.flow->accessStepAppeared();
    h.flow->recheckAccess();
    EXPECT_EQ(h.flow->step(), Step::Access);
    h.flow->handleDisappear();
    EXPECT_FALSE(h.flow->polling());
}

TEST(WizardSteps, LaunchSwitchesApplyAtTheFirstAppearance) {
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 3, 300);
    {
        // --preview-access alone: the access step, the preference set, no timer.
        Harness h(LaunchOptions{{}, std::nullopt, true});
        h.flow->handleAppear();
        EXPECT_EQ(h.flow->step(), Step::Access);
        h.flow->accessStepAppeared();
        EXPECT_FALSE(h.flow->polling());
        EXPECT_TRUE(QSettings().value(ExtractFlow::kAwaitingAccessKey).toBool());
    }
    {
        // --database wins over --preview-access; no address book is asked.
        Harness h(LaunchOptions{{}, gen.database, true});
        fs::create_directories(h.env.contactsFolder);
        std::ofstream(h.env.contactsFolder / "a.vcf") << "BEGIN:VCARD\nFN:Someone\nEND:VCARD\n";
        h.flow->handleAppear();
        ASSERT_TRUE(h.waitForStep(Step::Pick));
        EXPECT_EQ(h.flow->sourceLabel(), "the made-up test database");
        EXPECT_EQ(h.flow->contacts(), nullptr);
        EXPECT_FALSE(h.flow->showContactsNote());  // authorised, though not read
        // Appearing again (a rebuilt view) applies no switch again.
        h.flow->handleAppear();
        EXPECT_EQ(h.flow->step(), Step::Pick);
    }
    {
        // Waiting for access from an earlier start, and the Mac's database readable.
        Harness h;
        QSettings().setValue(ExtractFlow::kAwaitingAccessKey, true);
        h.env.macDatabase = gen.database;
        h.flow = std::make_unique<ExtractFlow>(&h.library, LaunchOptions{}, h.env);
        h.flow->handleAppear();
        ASSERT_TRUE(h.waitForStep(Step::Pick));
        EXPECT_FALSE(QSettings().value(ExtractFlow::kAwaitingAccessKey).toBool());
    }
}

TEST(WizardLoading, FailuresKeepWhatWasLoadedAndStaleLoadsAreDropped) {
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 3, 300);
    Harness h;
    h.flow->chooseDatabaseFile(QString::fromStdString(gen.database.string()));
    ASSERT_TRUE(h.waitForStep(Step::Pick));
    auto db = h.flow->database();
    const std::size_t count = h.flow->people().size();

    // Not a Messages database: the sentence, the welcome step, the old list kept.
    const fs::path junk = h.dir / "junk.db";
    std::ofstream(junk) << "this is no database";
    h.flow->chooseDatabaseFile(QString::fromStdString(junk.string()));
    ASSERT_TRUE(h.waitForStep(Step::Welcome));
    EXPECT_FALSE(h.flow->error().isEmpty());
    EXPECT_EQ(h.flow->database(), db);
    EXPECT_EQ(h.flow->people().size(), count);

    if (::geteuid() != 0) {
        // Refused while opening (after the test said yes): the access step, the error kept.
        const fs::path locked = h.dir / "locked.db";
        fs::copy_file(gen.database, locked);
        fs::permissions(locked, fs::perms::none);
        h.answers[locked] = Access::ok;
        h.flow->chooseDatabaseFile(QString::fromStdString(locked.string()));
        ASSERT_TRUE(h.waitForStep(Step::Access));
        EXPECT_EQ(h.flow->error(), QString());  // openSource cleared it; loading leaves it
        EXPECT_EQ(h.flow->database(), db);
    }

    // Two loads at once: only the newer one is applied; the older snapshot
    // goes, and so does the one replaced.
    db.reset();
    const QString good = QString::fromStdString(gen.database.string());
    h.flow->chooseDatabaseFile(good);
    h.flow->chooseDatabaseFile(good);
    ASSERT_TRUE(h.waitForStep(Step::Pick));
    QTest::qWait(100);  // the first worker ends and its result is dropped
    EXPECT_EQ(snapshots(), 1);
    h.flow.reset();
    EXPECT_EQ(snapshots(), 0);
}

TEST(WizardPick, SearchChoicesAndTotals) {
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 5, 900);
    Harness h;
    h.flow->chooseDatabaseFile(QString::fromStdString(gen.database.string()));
    ASSERT_TRUE(h.waitForStep(Step::Pick));
    const auto& people = h.flow->people();
    ASSERT_GE(people.size(), 3u);
    const int all = h.flow->peopleRows()->rowCount() + h.flow->groupRows()->rowCount();
    EXPECT_EQ(all, static_cast<int>(people.size()));

    // Spaces list everything; a query that matches nothing shows only the card.
    h.flow->setQuery("   ");
    EXPECT_EQ(h.flow->peopleRows()->rowCount() + h.flow->groupRows()->rowCount(), all);
    h.flow->setQuery("zzzz-nobody");
    EXPECT_TRUE(h.flow->noResults());

    // A choice stays while the search hides it.
    const PersonSummary first = people.front();
    h.flow->setQuery({});
    h.flow->toggleChosen(QString::fromStdString(first.id));
    h.flow->setQuery("zzzz-nobody");
    EXPECT_EQ(h.flow->chosenFound(), 1);
    EXPECT_EQ(h.flow->chosenText().toStdString(), first.name);
    EXPECT_EQ(h.flow->chosenTotalText(), QStringLiteral("\u00B7 about ") +
                                             QLocale().toString(qint64(first.messageCount)) +
                                             (first.messageCount == 1 ? " message" : " messages"));

    // Return on a query with a best match replaces several choices by it, once.
    const PersonSummary* person = nullptr;
    for (const auto& p : people)
        if (!p.isGroup && p.id != first.id) person = &p;
    ASSERT_NE(person, nullptr);
    h.flow->toggleChosen(QString::fromStdString(people[1].id));
    h.flow->setQuery(QString::fromStdString(person->addresses().front()));
    h.flow->submitSearch();
    EXPECT_EQ(h.flow->chosen(), std::vector<std::string>{person->id});
    QSignalSpy changed(h.flow.get(), &ExtractFlow::chosenChanged);
    h.flow->submitSearch();
    EXPECT_EQ(changed.count(), 0);

    // An id the list does not hold counts for nothing and saves nothing.
    h.flow->toggleChosen(QString::fromStdString(person->id));
    h.flow->toggleChosen("p:vanished");
    EXPECT_EQ(h.flow->chosenCount(), 1);
    EXPECT_EQ(h.flow->chosenFound(), 0);
    EXPECT_EQ(h.flow->chosenText(), "0 chosen");
    EXPECT_EQ(h.flow->chosenTotalText(), QStringLiteral("\u00B7 about 0 messages"));
    h.flow->startSave(false);
    EXPECT_EQ(h.flow->step(), Step::Pick);
    EXPECT_FALSE(h.flow->saving());
}

// The one list of the lazily built pick step: people first, then groups,
// whichever section was handed over first; a new search in either passes
// through with the count, and the section roles stay readable.
TEST(WizardPick, BothSectionsAsOneList) {
    std::vector<PersonSummary> people(5);
    for (int i = 0; i < 5; ++i) {
        people[i].id = "p:" + std::to_string(i);
        people[i].name = "Entry " + std::to_string(i);
        people[i].isGroup = i % 2 == 1;
    }
    std::unordered_set<std::string> chosen;
    PeoplePickModel persons(&people, &chosen, "image://wizard/"), groups(&people, &chosen, "image://wizard/");
    const PeopleSearchIndex index(people);
    PeoplePickModel::fillSections(persons, groups, people, index, "");
    PickRowsModel rows;
    rows.setGroups(&groups);
    rows.setPeople(&persons);
    const auto names = [&] {
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.index(i, 0).data(PeoplePickModel::NameRole).toString() +
                       (rows.index(i, 0).data(PeoplePickModel::IsGroupRole).toBool() ? "*" : "");
        return out;
    };
    EXPECT_EQ(names(), QStringList({"Entry 0", "Entry 2", "Entry 4", "Entry 1*", "Entry 3*"}));
    EXPECT_TRUE(rows.roleNames().values().contains("isGroup"));

    QSignalSpy counted(&rows, &PickRowsModel::countChanged);
    PeoplePickModel::fillSections(persons, groups, people, index, "Entry 3");
    EXPECT_EQ(names(), QStringList({"Entry 3*"}));
    EXPECT_EQ(rows.count(), 1);
    EXPECT_GE(counted.count(), 1);
    PeoplePickModel::fillSections(persons, groups, people, index, "nobody");
    EXPECT_EQ(rows.count(), 0);
}

// A new search changes the rows in place, removes or inserts only the
// difference, never resets: a view following the signals (here a mirror of
// the row names) ends with the new rows.
TEST(WizardPick, NewRowsArriveAsChangesNotAReset) {
    std::vector<PersonSummary> people(8);
    for (int i = 0; i < 8; ++i) people[i].name = std::string(1, char('a' + i));
    std::unordered_set<std::string> chosen;
    PeoplePickModel rows(&people, &chosen, "image://wizard/");
    QStringList mirror;
    const auto name = [&](int row) { return rows.data(rows.index(row), PeoplePickModel::NameRole).toString(); };
    int resets = 0;
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int last) { mirror.remove(first, last - first + 1); });
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) mirror.insert(row, name(row));
    });
    QObject::connect(&rows, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int row = from.row(); row <= to.row(); ++row) mirror[row] = name(row);
    });
    const std::vector<std::vector<std::size_t>> steps = {
        {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}, {0, 7, 2}, {5, 0, 7, 2, 6}, {6}, {}, {3, 4}, {4, 3, 2, 1, 0},
    };
    for (const auto& step : steps) {
        rows.setRows(step, PeoplePickModel::kRowLimit);
        QStringList expected;
        for (std::size_t position : step) expected << QString::fromStdString(people[position].name);
        EXPECT_EQ(mirror, expected);
    }
    EXPECT_EQ(resets, 0);
}

TEST(WizardPick, RowLimitsAndTexts) {
    std::vector<PersonSummary> people(600);
    std::unordered_set<std::string> chosen{"p:1"};
    for (int i = 0; i < 600; ++i) {
        people[i].id = "p:" + std::to_string(i);
        people[i].name = "Person " + std::to_string(i);
        people[i].handles = {{"+1555000" + std::to_string(1000 + i), Service::sms},
                             {"p" + std::to_string(i) + "@x.org", Service::iMessage}};
        people[i].messageCount = 1234;
    }
    PeoplePickModel rows(&people, &chosen, "image://wizard/");
    std::vector<std::size_t> all(600);
    for (std::size_t i = 0; i < 600; ++i) all[i] = i;
    rows.setRows(all, PeoplePickModel::kRowLimit);
    EXPECT_EQ(rows.rowCount(), 200);
    rows.setRows(all, PeoplePickModel::kQueryRowLimit);
    EXPECT_EQ(rows.rowCount(), 500);
    const QModelIndex second = rows.index(1);
    EXPECT_EQ(rows.data(second, PeoplePickModel::CountTextRole).toString(), QLocale().toString(1234));
    EXPECT_TRUE(rows.data(second, PeoplePickModel::SelectedRole).toBool());
    EXPECT_EQ(rows.data(second, PeoplePickModel::AccessibleRole).toString(), "Person 1, 1234 messages, chosen");
    EXPECT_EQ(rows.data(second, PeoplePickModel::SubtitleRole).toString(), "+1 (555) 000-1001 \u00B7 p1@x.org");
    EXPECT_EQ(rows.data(second, PeoplePickModel::PhotoRole).toString(), "");

    PersonSummary group;
    group.isGroup = true;
    group.memberNames = {{"+1", "Zoe"}, {"+2", "adam"}, {"+3", "Bea"}};
    EXPECT_EQ(PeoplePickModel::subtitle(group), "Bea, Zoe, adam");

    // One shown form, once, for handles written with and without the "+".
    PersonSummary twice;
    twice.handles = {
        {"+13125550160", Service::iMessage}, {"13125550160", Service::sms}, {"kim@x.org", Service::iMessage}};
    EXPECT_EQ(PeoplePickModel::subtitle(twice), "+1 (312) 555-0160 \u00B7 kim@x.org");
}

TEST(WizardDone, SummaryWords) {
    struct Case {
        std::int64_t messages;
        std::size_t topics;
        std::int64_t missing;
        QString start;
        QString note;
    };
    const Case cases[] = {
        {1, 1, 0, "1 message with ", ""},
        {1234, 0, 1, QLocale().toString(1234) + " messages with ", "1 photo or file was not found on this computer"},
        {2, 2, 2, "2 messages with ", "2 photos and files were not found on this computer"},
    };
    for (const Case& c : cases) {
        ThreadArchive archive = saylark::test::sampleArchive(4, 3);
        archive.report.messages = c.messages;
        archive.report.attachmentsMissing = c.missing;
        archive.topics.resize(c.topics);
        archive.title = "Kim";
        const QString summary = ExtractFlow::summaryOf(archive);
        SCOPED_TRACE(summary.toStdString());
        const QString years = yearRangeText(*archive.firstDate(), *archive.lastDate());
        EXPECT_EQ(summary, c.start + "Kim, " + years +
                               (c.topics == 1 ? QString(". Sorted into 1 topic.")
                                              : QString(". Sorted into %1 topics.").arg(c.topics)));
        if (!c.note.isEmpty()) {
            EXPECT_TRUE(ExtractFlow::cloudNoteOf(archive).startsWith(c.note));
        }
        EXPECT_EQ(ExtractFlow::cloudNoteOf(archive).isEmpty(), c.missing == 0);
    }
    // A copied Messages folder's files are in its Attachments folder; a
    // phone backup lacks what the phone keeps in iCloud.
    ThreadArchive copied = saylark::test::sampleArchive(4, 3);
    copied.report.attachmentsMissing = 3;
    copied.source.kind = SourceInfo::Kind::macMessages;
    EXPECT_TRUE(ExtractFlow::cloudNoteOf(copied).contains("~/Library/Messages/Attachments"));
    copied.source.kind = SourceInfo::Kind::iphoneBackup;
    EXPECT_TRUE(ExtractFlow::cloudNoteOf(copied).startsWith("3 photos and files are not in this backup"));
    // Without messages the year is this year's.
    ThreadArchive empty;
    empty.title = "Nobody";
    EXPECT_TRUE(ExtractFlow::summaryOf(empty).endsWith(QString::number(QDate::currentDate().year()) +
                                                       ". Sorted into 0 topics."));
}

}  // namespace
}  // namespace saylark::app
