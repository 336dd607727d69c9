// The router's four states, its commands, and loads that finish late.
#include <gtest/gtest.h>

#include <QPointer>
#include <QSettings>
#include <QThreadPool>

#include "AppTestSupport.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/TestSupport.hpp"
#include "conversation/ConversationModel.hpp"
#include "library/LibraryStore.hpp"
#include "shell/MacRouter.hpp"

namespace saylark::app {
namespace {
using State = MacRouter::State;

// Drives one router over a private library that holds two saved conversations, a and b, and checks
// its state after each command. Members are built in the order they are declared: the folder
// before the store, and the store before the router that points at it and before the two saves.
// Opening reads on a worker, so a test either waits for Reading, or drains the global thread pool
// and then processes events to let the results reach the main thread.
struct RouterTest : ::testing::Test {
    saylark::test::TempDir dir;
    LibraryStore store{dir / "Library"};
    MacRouter router{&store};
    LibraryItem a = store.save(saylark::test::sampleArchive(2, 30), {}, false);
    LibraryItem b = store.save(saylark::test::sampleArchive(4, 30), {}, false);

    // Callers assert the result, because the lines after it dereference model(), which is null in
    // the wizard.
    bool waitForReading() {
        return test::waitUntil([&] { return router.state() == State::Reading; });
    }
};

TEST_F(RouterTest, CommandsMoveBetweenTheFourStates) {
    EXPECT_EQ(router.state(), State::Idle);
    router.open(a);
    // open() only starts the read. Its result is not applied before the wait below, so Opening can
    // still be seen here.
    EXPECT_EQ(router.state(), State::Opening);
    ASSERT_TRUE(waitForReading());
    EXPECT_EQ(router.model()->item().id, a.id);

    std::vector<State> seen;
    // Connected only once Reading is reached, so the list holds just what startExtraction() emits.
    // The state is read at each signal, so a passing Idle would show up as an extra entry.
    QObject::connect(&router, &MacRouter::stateChanged, [&] { seen.push_back(router.state()); });
    router.startExtraction();
    EXPECT_EQ(router.state(), State::Wizard);
    EXPECT_EQ(seen, std::vector<State>{State::Wizard}) << "no empty state on the way to the wizard";
    EXPECT_FALSE(router.selected());
    EXPECT_EQ(router.model(), nullptr);
    router.startExtraction();
    EXPECT_EQ(router.state(), State::Wizard);

    router.open(b);  // a file opened from outside ends the wizard
    EXPECT_FALSE(router.extracting());
    ASSERT_TRUE(waitForReading());
    EXPECT_EQ(router.model()->item().id, b.id);
    EXPECT_EQ(router.openingTitle(), b.shownTitle());
}

TEST_F(RouterTest, SaveAConversationAlwaysStartsOverAtTheWelcomeStep) {
    // Settings outlive a test, and the flow keeps a flag in them while it waits for access.
    // Clearing drops one that an earlier test left.
    QSettings().clear();
    // This computer's Messages may not be read: the wizard waits on its access step.
    ExtractFlow::Environment env;
    env.macDatabase = dir / "Messages/chat.db";
    env.contactsFolder = dir / "Contacts";
    env.discoverBackups = [] { return std::vector<PhoneBackup>{}; };
    env.access = [](const std::filesystem::path&) { return MessagesDatabase::Access::needsFullDiskAccess; };
    router.setWizard({}, env);
    // The order matters: the first turn starts from Idle, and each turn ends in Wizard, where the
    // next begins. open(a) then takes the third turn on to Reading.
    for (State from : {State::Idle, State::Wizard, State::Reading}) {
        SCOPED_TRACE(static_cast<int>(from));
        if (from == State::Wizard) router.startExtraction();
        if (from == State::Reading) {
            router.open(a);
            ASSERT_TRUE(waitForReading());
        }
        // A QPointer turns null when its flow is deleted, so the check after the restart can tell
        // a deleted flow from one that lives on and must have stopped polling.
        QPointer<ExtractFlow> before = router.flow();
        if (from != State::Reading) {
            // The injected access test refuses, which leads to the access step. Reporting that
            // step as shown is what starts the poll, so the flow about to be replaced has one
            // running.
            before->openSource();
            before->accessStepAppeared();
            ASSERT_EQ(before->step(), ExtractFlow::Access);
        }
        router.startExtraction();
        EXPECT_EQ(router.state(), State::Wizard);
        ASSERT_NE(router.flow(), nullptr);
        EXPECT_NE(router.flow(), before.data()) << "a new wizard";
        EXPECT_EQ(router.flow()->step(), ExtractFlow::Welcome);
        if (before) {
            EXPECT_FALSE(before->polling()) << "the old wizard's poll stops";
        }
    }

    // The access step's way back: the welcome step, the poll stopped, the source kept.
    ExtractFlow* flow = router.flow();
    // The injected test refuses whatever path it gets, so even a file that does not exist leads to
    // the access step.
    flow->chooseDatabaseFile("/nowhere/sms.db");
    flow->accessStepAppeared();
    ASSERT_TRUE(flow->polling());
    flow->backToWelcome();
    EXPECT_EQ(flow->step(), ExtractFlow::Welcome);
    EXPECT_FALSE(flow->polling());
    EXPECT_EQ(flow->source().kind, ExtractFlow::Source::Kind::file);
    flow->openSource();
    EXPECT_EQ(flow->step(), ExtractFlow::Access) << "Get started tries the same source";
}

TEST_F(RouterTest, ALoadThatFinishesAfterTheSelectionMovedIsDropped) {
    router.open(a);
    router.open(b);  // before a's read is back
    ASSERT_TRUE(waitForReading());
    EXPECT_EQ(router.model()->item().id, b.id);

    // A late result for a never replaces b's model.
    auto late = std::make_shared<ConversationModel>(saylark::test::sampleArchive(2, 5), a, dir.path());
    // Calling finishLoad() directly delivers the late result at a fixed moment, whichever worker
    // ended first. It carries a's id while b is selected, and that mismatch is why it is dropped.
    router.finishLoad(a.id, late);
    EXPECT_EQ(router.model()->item().id, b.id);
    EXPECT_EQ(router.state(), State::Reading);
}

TEST_F(RouterTest, AnUnreadableItemStaysOnTheOpeningPlaceholder) {
    // The fixture's a is a copy of the item, so open() still has an id and a title to show
    // although the archive is gone.
    std::filesystem::remove(dir / "Library" / a.id.text() / "conversation.saylark");
    router.open(a);
    QThreadPool::globalInstance()->waitForDone();  // the read has failed
    // A drained pool means only that the worker has ended; what it posted is handled here. Without
    // both steps, Opening could be seen merely because the read was still running.
    QCoreApplication::processEvents();
    EXPECT_EQ(router.state(), State::Opening);
    EXPECT_EQ(router.openingTitle(), a.shownTitle());
}

TEST_F(RouterTest, TheScreenKeepsItsModelWhenItsItemIsReplacedOrDeletedAndAfterARefusedFile) {
    router.open(a);
    ASSERT_TRUE(waitForReading());
    // Kept as an address: finding the same pointer later proves that the model was not rebuilt,
    // which equal content would not.
    const ConversationModel* shown = router.model();

    // The same conversation opened again from a file: the library's copy is
    // replaced, the selection keeps its value and the model stays.
    const auto file = dir / "again.saylark";
    // These are the arguments that made a's archive, so the import meets a conversation the
    // library already holds.
    ArchiveFile::write(saylark::test::sampleArchive(2, 30), {}, file);
    router.importAndOpen(QString::fromStdString(file.string()));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(router.state(), State::Reading);
    EXPECT_EQ(router.model(), shown);

    // A file of another kind with the archive's extension changes nothing here.
    const auto bogus = dir / "bogus.saylark";
    saylark::test::writeBytes(bogus, Bytes{'n', 'o', 't'});
    router.importAndOpen(QString::fromStdString(bogus.string()));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(router.model(), shown);
    EXPECT_EQ(router.selectedText(), QString::fromStdString(a.id.text()));
    EXPECT_FALSE(store.lastError().isEmpty());

    // Deleting the conversation on screen leaves its screen there.
    store.remove(*store.find(a.id));
    EXPECT_EQ(store.find(a.id), nullptr);
    EXPECT_EQ(router.state(), State::Reading);
    EXPECT_EQ(router.model(), shown);
}

TEST_F(RouterTest, PrepareLibraryStartsTheWizardOnlyWithoutOwnConversations) {
    router.prepareLibrary();
    EXPECT_EQ(router.state(), State::Idle) << "two own conversations: no wizard is forced";

    // The fixture's library already holds a and b, so the empty case needs a folder, store and
    // router of its own.
    saylark::test::TempDir emptyDir;
    LibraryStore empty{emptyDir / "Library"};
    MacRouter fresh{&empty};
    fresh.prepareLibrary();
    EXPECT_EQ(fresh.state(), State::Wizard);
}

}  // namespace
}  // namespace saylark::app
