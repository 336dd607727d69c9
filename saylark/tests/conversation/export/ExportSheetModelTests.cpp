// The export sheet's state: the scope line, formats and line choice around a
// running export, failures, closing mid-export, and every kind of place the
// save dialog can name. Exports run through the real exporter into a private
// folder, or through slow and failing stand-ins.
#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "AppTestSupport.hpp"
#include "conversation/export/ExportSheetModel.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {
namespace fs = std::filesystem;
using saylark::test::TempDir;
using test::waitUntil;

// Drives an ExportSheetModel through its public calls and checks what it reports and what reaches
// the disk. Tests build a small archive with conversationOf, hand the model a bare conversation
// pointer and a scope, start an export and poll until working() turns false. Sheet wires the model
// to the real exporter and records what was exported and revealed, while tests that need to see or
// control the job pass their own export function. The job runs on another thread, so tests set up
// whatever it reads before startExport and read its results only after polling. Gate and the
// atomics hold a job at a known point.
constexpr double kJan2024 = 725760000.0;

// Message i gets id i, the text "line i" and a time i minutes after the start, so a test can tell
// from an exported file which ids went in. Even ids are from me. With systemEvery at n, the last
// of every n messages is a system one: 248 marks ids 247, 495, 743 and so on.
std::unique_ptr<ConversationModel> conversationOf(std::size_t count, std::size_t systemEvery = 0,
                                                  std::string title = "Ana") {
    ThreadArchive archive;
    archive.title = std::move(title);
    archive.meName = "Me";
    for (std::size_t i = 0; i < count; ++i) {
        Message m;
        m.id = std::int64_t(i);
        m.date = Date{kJan2024 + 60.0 * double(i)};
        m.fromMe = i % 2 == 0;
        m.text = "line " + std::to_string(i);
        // Zero means no system messages, and is tested first because the remainder by zero is
        // undefined.
        if (systemEvery != 0 && i % systemEvery == systemEvery - 1) m.kind = MessageKind::system;
        archive.messages.push_back(std::move(m));
    }
    return std::make_unique<ConversationModel>(std::move(archive), LibraryItem{}, "/tmp");
}

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string rather than an error.
std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Holds exports until released (or five seconds pass, so a failed test never hangs).
struct Gate {
    std::promise<void> open;
    // Built from open's future, so it must stay declared after open: members are initialised in
    // the order of declaration.
    std::shared_future<void> opened = open.get_future().share();
    void release() { open.set_value(); }
    void wait() const { opened.wait_for(std::chrono::seconds(5)); }
};

// A model joined to the real exporter, writing into a folder of its own. The callbacks capture
// this, so a Sheet must stay where it was built; the atomic member already rules out copying and
// moving. The model is declared last and is therefore destroyed before the members its callbacks
// use.
struct Sheet {
    TempDir folder;
    std::vector<QString> revealed;
    // Atomic because the export thread raises it while the test's thread reads it.
    std::atomic<int> exports{0};
    // Set it before startExport, as the export thread reads it without a lock. It can block to
    // hold the export open, or throw to make it fail.
    std::function<void()> before;  // runs on the export thread before each export
    std::unique_ptr<ExportSheetModel> model;

    Sheet() {
        model = std::make_unique<ExportSheetModel>(
            [this](const std::vector<Message>& messages, const ThreadArchive& archive, ExportFormat format,
                   const TranscriptStyle& style, const std::optional<std::string>& suffix, std::stop_token stop) {
                // Counted before the hook runs, so an export that the hook makes fail is counted
                // as well.
                ++exports;
                if (before) before();
                return Exporter::exportMessages(messages, archive, format, style, suffix, folder.path(), stop);
            },
            [this](const QString& path) { revealed.push_back(path); });
    }
    // True means only that the work ended in time, whether it succeeded or failed. Callers check
    // made() or error() afterwards to learn which.
    bool make() {
        model->startExport();
        // Works without first waiting for the start, because working() is already true when
        // startExport returns.
        return waitUntil([&] { return !model->working(); });
    }
};

// The expected texts hold grouped numbers such as "1,235", which depend on the default locale. The
// old default is copied before the constructor's body replaces it, and put back even when an
// ASSERT leaves the test early.
struct EnglishLocale {
    QLocale old;
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(old); }
};

TEST(ExportSheetScope, LabelCountAndFileName) {
    EnglishLocale english;
    // The system messages are ids 247, 495, 743, 991 and 1239, which leaves 1,240 - 5 = 1,235 to
    // be counted.
    const auto conversation = conversationOf(1240, 248);  // 5 system messages among 1,240
    std::vector<std::int64_t> all(1240);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = std::int64_t(i);
    const struct {
        const char* name;
        std::vector<std::int64_t> ids;
        std::optional<QString> label;
        const char* scope;
        const char* count;
        // Compared as the beginning of the made name, despite what the field is called. What
        // follows the prefix is left open, apart from the extension.
        const char* nameEnd;
    } cases[] = {
        {"whole", all, std::nullopt, "Whole conversation", "1,235 messages", "Ana \u2014 saylark "},
        {"one", {3}, QString("Trip"), "Trip", "1 message", "Ana (Trip) \u2014 saylark "},
        {"system only", {247, 495}, QString("2 messages"), "2 messages", "0 messages", "Ana (2 messages)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet;
        sheet.model->setConversation(conversation.get());
        // Without a label the scope reads "Whole conversation" and the file name has no brackets.
        // With one, the label is shown as given and also goes into the file name, even where it
        // disagrees with the count: "2 messages" beside "0 messages".
        sheet.model->setScope(c.ids, c.label);
        EXPECT_EQ(sheet.model->scopeText(), c.scope);
        EXPECT_EQ(sheet.model->countText(), c.count);
        ASSERT_TRUE(sheet.model->chooseFormat(ExportSheetModel::Text));
        ASSERT_TRUE(sheet.make());
        ASSERT_TRUE(sheet.model->made()) << sheet.model->error().toStdString();
        EXPECT_TRUE(sheet.model->madeName().startsWith(QString::fromUtf8(c.nameEnd)));
        EXPECT_TRUE(sheet.model->madeName().endsWith(".txt"));
        // System messages are left out of the count but not out of the file.
        const std::string text = contentsOf(sheet.model->madePath().toStdString());
        // In the first and last cases the last id, 1239 or 495, is itself a system message, so
        // finding its line proves that such messages are written.
        EXPECT_NE(text.find("line " + std::to_string(c.ids.back())), std::string::npos);
    }
}

TEST(ExportSheetScope, IdsInAnyOrderAreExportedAscending) {
    const auto conversation = conversationOf(10);
    Sheet sheet;
    sheet.model->setConversation(conversation.get());
    sheet.model->setScope({7, 5, 2}, std::nullopt);
    ASSERT_TRUE(sheet.model->chooseFormat(ExportSheetModel::Csv));
    ASSERT_TRUE(sheet.make());
    ASSERT_TRUE(sheet.model->made());
    const std::string csv = contentsOf(sheet.model->madePath().toStdString());
    const auto at2 = csv.find("line 2"), at5 = csv.find("line 5"), at7 = csv.find("line 7");
    ASSERT_NE(at7, std::string::npos);
    EXPECT_LT(at2, at5);
    EXPECT_LT(at5, at7);
    EXPECT_EQ(csv.find("line 3"), std::string::npos);
}

// The archive's own list may be handed over only when the scope is exactly the whole conversation.
// Comparing the number of ids would not do: {0, 1, 1, 3} and {0, 1, 3, 9} both have four, like the
// archive. The first must reach the exporter with its repeated message, the second without the
// unknown id 9.
TEST(ExportSheetScope, TheExporterIsGivenTheScopesMessagesAndNoCopyOfAWholeConversation) {
    const auto conversation = conversationOf(4);
    const std::vector<Message>& own = conversation->archive().messages;
    const struct {
        const char* name;
        std::vector<std::int64_t> ids;
        std::vector<std::int64_t> given;
        bool ownList;  // the archive's own list rather than a copy
    } cases[] = {
        {"whole", {0, 1, 2, 3}, {0, 1, 2, 3}, true},
        {"all but the last", {0, 1, 2}, {0, 1, 2}, false},
        {"as many ids, one twice", {0, 1, 1, 3}, {0, 1, 1, 3}, false},
        {"as many ids, one outside", {0, 1, 3, 9}, {0, 1, 3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        std::vector<std::int64_t> given;
        const Message* first = nullptr;
        ExportSheetModel sheet(
            [&](const std::vector<Message>& messages, const ThreadArchive&, ExportFormat, const TranscriptStyle&,
                const std::optional<std::string>&, std::stop_token) {
                for (const Message& m : messages) given.push_back(m.id);
                // The address of the first message tells the archive's own vector from a copy with
                // equal contents, which the ids alone could not do.
                first = messages.empty() ? nullptr : messages.data();
                // Leaves a real file behind, so the path handed back to the model names something
                // that exists.
                const fs::path file = folder / "made.txt";
                std::ofstream(file) << "made";
                return file;
            },
            [](const QString&) {});
        sheet.setConversation(conversation.get());
        sheet.setScope(c.ids, std::nullopt);
        sheet.startExport();
        ASSERT_TRUE(waitUntil([&] { return !sheet.working(); }));
        ASSERT_TRUE(sheet.made()) << sheet.error().toStdString();
        EXPECT_EQ(given, c.given);
        // Both ways round: the whole conversation must arrive uncopied, and the other scopes must
        // not arrive as the archive's list.
        EXPECT_EQ(first == own.data(), c.ownList);
    }
}

TEST(ExportSheetStates, ChoicesWhileWorkingAndAfterMade) {
    const auto conversation = conversationOf(5);
    Sheet sheet;
    Gate gate;
    // Holds the export inside its job, so the refusals below are checked while working() is
    // certain to be true, however fast a PDF is made.
    sheet.before = [&] { gate.wait(); };
    sheet.model->setConversation(conversation.get());
    sheet.model->setScope({0, 1, 2}, std::nullopt);

    sheet.model->startExport();
    ASSERT_TRUE(sheet.model->working());
    sheet.model->startExport();  // a second press while working starts nothing
    EXPECT_FALSE(sheet.model->chooseFormat(ExportSheetModel::Csv));
    EXPECT_FALSE(sheet.model->chooseLines(2));
    // A refused choice must leave the format as it was. PDF is what a new sheet starts with, since
    // nothing has been chosen yet.
    EXPECT_EQ(sheet.model->format(), ExportSheetModel::Pdf);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return !sheet.model->working(); }));
    // Counted only after the work has ended, so a second export started by the extra press would
    // have had time to show.
    EXPECT_EQ(sheet.exports.load(), 1);
    ASSERT_TRUE(sheet.model->made()) << sheet.model->error().toStdString();
    EXPECT_TRUE(sheet.model->madeName().endsWith(".pdf")) << "the file offered is of the format shown";

    EXPECT_TRUE(sheet.model->chooseLines(1));
    EXPECT_TRUE(sheet.model->made()) << "a PDF does not show the line choice";
    EXPECT_TRUE(sheet.model->chooseFormat(ExportSheetModel::Pdf));
    EXPECT_FALSE(sheet.model->made()) << "the same card again brings the make button back";
    // The line choice is kept although the PDF on offer does not use it, and picking a format does
    // not reset it.
    EXPECT_EQ(sheet.model->lines(), 1);
}

TEST(ExportSheetStates, AFailureIsShownUntilTheNextStart) {
    const auto conversation = conversationOf(3);
    Sheet sheet;
    // A plain bool is enough: it changes only between exports, when no job is reading it.
    bool failing = true;
    sheet.before = [&] {
        // The error carries a file name and the system's own code, neither of which may reach the
        // user. The sheet has to build its sentence from the condition, here ENOSPC, and drop
        // "cannot write Ana.pdf".
        if (failing) throw std::system_error(ENOSPC, std::generic_category(), "cannot write Ana.pdf");
    };
    sheet.model->setConversation(conversation.get());
    sheet.model->setScope({0, 1}, std::nullopt);
    ASSERT_TRUE(sheet.make());
    EXPECT_FALSE(sheet.model->made());
    // The user's sentence, not the raw text of the error.
    EXPECT_EQ(sheet.model->error().toStdString(), "A file could not be read or written (no space left on device).");

    sheet.model->chooseFormat(ExportSheetModel::Csv);
    EXPECT_FALSE(sheet.model->error().isEmpty()) << "a card leaves the failure's text";
    failing = false;
    // Calls startExport rather than make(), so the error can be seen to clear at the start and not
    // only once the export has succeeded.
    sheet.model->startExport();
    EXPECT_TRUE(sheet.model->error().isEmpty()) << "starting again clears it";
    ASSERT_TRUE(waitUntil([&] { return !sheet.model->working(); }));
    EXPECT_TRUE(sheet.model->made());
}

TEST(ExportSheetStates, ClosingTheSheetOrTheConversationMidExport) {
    auto conversation = conversationOf(4, 0, "Old title");
    Gate gate;
    std::string exportedTitle;
    // Set last by the job, after exportedTitle. Once the test has seen it true, the string is
    // complete and can be read without a lock.
    std::atomic<bool> finished{false};
    auto model = std::make_unique<ExportSheetModel>(
        [&](const std::vector<Message>& messages, const ThreadArchive& archive, ExportFormat, const TranscriptStyle&,
            const std::optional<std::string>&, std::stop_token) {
            gate.wait();
            exportedTitle = archive.title + " " + std::to_string(messages.size());
            finished = true;
            return fs::path("/nowhere/file.pdf");
        },
        [](const QString&) {});
    // The spy outlives the model and keeps its count, so it can still be read after the reset.
    QSignalSpy changes(model.get(), &ExportSheetModel::stateChanged);
    model->setConversation(conversation.get());
    model->setScope({0, 1, 2, 3}, std::nullopt);
    model->startExport();
    // Both go while the job runs: it keeps the archive it was given.
    const int before = changes.count();
    // The job is held at the gate, so both objects are gone before it reads the title and the
    // messages. A job that still reached through the conversation pointer would be reading freed
    // memory.
    model.reset();
    conversation.reset();
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    // Lets anything the finished job queued for this thread run before the signals are counted;
    // otherwise a late change would go unseen.
    QCoreApplication::processEvents();
    EXPECT_EQ(exportedTitle, "Old title 4");
    EXPECT_EQ(changes.count(), before);
}

TEST(ExportSheetStates, ALineChangeAfterAPlainTextBringsTheMakeButtonBack) {
    const auto conversation = conversationOf(4);
    Sheet sheet;
    sheet.model->setConversation(conversation.get());
    sheet.model->setScope({0, 1, 2}, std::nullopt);
    ASSERT_TRUE(sheet.model->chooseFormat(ExportSheetModel::Text));
    ASSERT_TRUE(sheet.make());
    ASSERT_TRUE(sheet.model->made());
    // Read now, as the text to compare with the file made after the line choice has changed.
    const std::string withNames = contentsOf(sheet.model->madePath().toStdString());
    EXPECT_TRUE(sheet.model->chooseLines(sheet.model->lines()));
    EXPECT_TRUE(sheet.model->made()) << "the same choice again keeps the file";
    EXPECT_TRUE(sheet.model->chooseLines(2));
    EXPECT_FALSE(sheet.model->made()) << "the file shows the old lines";
    ASSERT_TRUE(sheet.make());
    // Proves that the new choice reached the exporter: the messages are the same, so only the
    // lines' form can make the files differ.
    EXPECT_NE(contentsOf(sheet.model->madePath().toStdString()), withNames);
}

// A sheet closed mid-export: its export stops, what it still finishes is
// removed, and the next sheet's export does not wait for it.
TEST(ExportSheetStates, AClosedSheetsExportIsStoppedAndDoesNotHoldUpTheNext) {
    const auto conversation = conversationOf(4);
    TempDir folder;
    struct Case {
        const char* name;
        bool finishesAnyway;  // the export ignores the stop and writes its file
    };
    for (const Case c : {Case{"stops", false}, Case{"finishes after the close", true}}) {
        SCOPED_TRACE(c.name);
        Gate gate;
        std::atomic<bool> stopped{false}, returned{false};
        const fs::path file = folder / "export-abandoned" / "Ana.pdf";
        fs::create_directories(file.parent_path());
        auto closed = std::make_unique<ExportSheetModel>(
            [&](const std::vector<Message>&, const ThreadArchive&, ExportFormat, const TranscriptStyle&,
                const std::optional<std::string>&, std::stop_token stop) {
                // Written before waiting for the stop, so there is a file on disk when the sheet
                // closes.
                saylark::test::writeBytes(file, {'%', 'P'});
                while (!stop.stop_requested() && !returned) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // Tells the test that the stop has arrived. From here the job stands at the gate,
                // which is the state in which the next sheet must be able to export.
                stopped = stop.stop_requested();
                gate.wait();
                returned = true;
                if (!c.finishesAnyway) throw Exporter::Cancelled();
                return file;
            },
            [](const QString&) {});
        closed->setConversation(conversation.get());
        closed->setScope({0, 1}, std::nullopt);
        closed->startExport();
        closed.reset();
        ASSERT_TRUE(waitUntil([&] { return stopped.load(); })) << "closing the sheet stops its export";

        Sheet next;
        next.model->setConversation(conversation.get());
        next.model->setScope({0, 1, 2}, std::nullopt);
        next.model->chooseFormat(ExportSheetModel::Text);
        EXPECT_TRUE(next.make()) << "the next sheet's export runs while the closed one's still holds";
        EXPECT_TRUE(next.model->made());
        // The first job has not yet returned, so the second export really ran beside it and not
        // after it.
        EXPECT_FALSE(returned.load());
        gate.release();
        ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
        QCoreApplication::processEvents();
        if (c.finishesAnyway) {
            ASSERT_TRUE(waitUntil([&] { return !fs::exists(file); })) << "a file finished after the close is removed";
            EXPECT_FALSE(fs::exists(file.parent_path())) << "with its export's own folder";
        }
        fs::remove_all(file.parent_path());
    }
}

// Where the dialog may point, and what each leaves behind.
TEST(ExportSheetSaving, EveryKindOfTarget) {
    const auto conversation = conversationOf(6);
    TempDir places;
    fs::create_directory(places / "folder");
    // Thirteen bytes that must vanish completely: the saved file is compared whole with the made
    // one.
    saylark::test::writeBytes(places / "existing.csv",
                              {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e', ' ', 't', 'a', 'i', 'l'});
    saylark::test::writeBytes(places / "other.csv", {'o', 't', 'h', 'e', 'r'});
    fs::create_symlink(places / "other.csv", places / "link-to-other.csv");

    // The three endings: saved writes the target, reveals it and closes the sheet; shownOnly
    // reveals and closes because the target already is the made file; refused sets an error and
    // leaves the sheet open.
    enum class Outcome { saved, shownOnly, refused };
    const struct {
        const char* name;
        // Takes the made file's path because two of the cases point back at it, and that path is
        // known only after the export.
        std::function<fs::path(const fs::path& made)> target;
        Outcome outcome;
        const char* error;
    } cases[] = {
        {"a new name", [&](const fs::path&) { return places / "new.csv"; }, Outcome::saved, ""},
        {"an existing file", [&](const fs::path&) { return places / "existing.csv"; }, Outcome::saved, ""},
        {"a link to another file", [&](const fs::path&) { return places / "link-to-other.csv"; }, Outcome::saved, ""},
        {"a folder", [&](const fs::path&) { return places / "folder"; }, Outcome::refused,
         "Could not save \u201C"
         "folder\u201D: it is a folder."},
        {"the made file", [](const fs::path& made) { return made; }, Outcome::shownOnly, ""},
        {"a link to the made file",
         [&](const fs::path& made) {
             // Created while the test runs, between the export and the save. Writing through this
             // link would overwrite the very file being copied.
             fs::create_symlink(made, places / "link-to-made.csv");
             return places / "link-to-made.csv";
         },
         Outcome::shownOnly, ""},
        {"a missing folder", [&](const fs::path&) { return places / "missing" / "out.csv"; }, Outcome::refused,
         "Could not save \u201C"
         "out.csv\u201D: no such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet;
        sheet.model->setConversation(conversation.get());
        sheet.model->setScope({0, 1, 2}, std::nullopt);
        sheet.model->chooseFormat(ExportSheetModel::Csv);
        ASSERT_TRUE(sheet.make());
        ASSERT_TRUE(sheet.model->made());
        const fs::path made = sheet.model->madePath().toStdString();
        // Kept to show that no save alters its own source, above all when the target is the made
        // file or a link to it.
        const std::string madeBytes = contentsOf(made);
        const fs::path target = c.target(made);
        QSignalSpy closed(sheet.model.get(), &ExportSheetModel::closeRequested);

        sheet.model->saveTo(QUrl::fromLocalFile(QString::fromStdString(target.string())));
        ASSERT_TRUE(waitUntil([&] { return !sheet.model->saving(); }));
        EXPECT_EQ(contentsOf(made), madeBytes) << "the made file stays as it was";
        switch (c.outcome) {
        case Outcome::saved:
            // For the link to other.csv this means the link itself was replaced by an ordinary
            // file, not followed.
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(contentsOf(target), madeBytes);
            EXPECT_EQ(sheet.revealed, std::vector<QString>{QString::fromStdString(target.string())});
            EXPECT_EQ(closed.count(), 1);
            break;
        case Outcome::shownOnly:
            // Checks that something was revealed once, without fixing whether it is the made path
            // or the link.
            EXPECT_EQ(sheet.revealed.size(), 1u);
            EXPECT_EQ(closed.count(), 1);
            break;
        case Outcome::refused:
            EXPECT_EQ(sheet.model->error(), QString::fromUtf8(c.error));
            EXPECT_TRUE(sheet.revealed.empty());
            EXPECT_EQ(closed.count(), 0);
            EXPECT_TRUE(sheet.model->made()) << "the sheet stays on the made file";
            break;
        }
    }
    EXPECT_EQ(contentsOf(places / "other.csv"), "other") << "a link's target is never written";
    EXPECT_TRUE(fs::is_empty(places / "folder"));
    // Sorted because directory order is unspecified. The list also shows that the "missing" folder
    // was not created for the refused save.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(places.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"existing.csv", "folder", "link-to-made.csv", "link-to-other.csv",
                                               "new.csv", "other.csv"}))
        << "no temporary file is left";
}

TEST(ExportSheetSaving, AMadeFileGoneMeanwhileBringsTheMakeButtonBack) {
    const auto conversation = conversationOf(3);
    TempDir places;
    Sheet sheet;
    sheet.model->setConversation(conversation.get());
    sheet.model->setScope({0}, std::nullopt);
    // No format is chosen, so the sheet makes its default PDF, which is why the target below is
    // out.pdf.
    ASSERT_TRUE(sheet.make());
    fs::remove(sheet.model->madePath().toStdString());
    sheet.model->saveTo(QUrl::fromLocalFile(QString::fromStdString((places / "out.pdf").string())));
    ASSERT_TRUE(waitUntil([&] { return !sheet.model->saving(); }));
    // Only the beginning is fixed; the reason after the colon is left open.
    EXPECT_TRUE(sheet.model->error().startsWith(QString::fromUtf8("Could not save \u201Cout.pdf\u201D: ")));
    // Unlike a refused target, where the made file is still there to be saved elsewhere, a lost
    // source leaves nothing to offer.
    EXPECT_FALSE(sheet.model->made());
    EXPECT_FALSE(fs::exists(places / "out.pdf"));
}

}  // namespace
}  // namespace saylark::app
