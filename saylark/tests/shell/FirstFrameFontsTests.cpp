// The fonts made ahead: the window's first frame over a library of
// conversations, at several text-size steps, needs no font that
// prepareFirstFrameFonts() did not prepare; a conversation screen's first
// frame then needs none beyond those and OverviewFonts'.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSettings>
#include <QThreadPool>
#include <algorithm>

#include "AppTestSupport.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/TestSupport.hpp"
#include "design/DisplayPrefs.hpp"
#include "design/Fonts.hpp"
#include "library/LibraryStore.hpp"
#include "shell/AppSetup.hpp"
#include "shell/PreparedFonts.hpp"
#include "shell/WindowEngine.hpp"

namespace saylark::app {
namespace {

// Qt's font database logs a match, in the category qt.text.font.match, for
// each font it has no engine data for on this thread yet: each is one font a
// text asked for that was not prepared. The requests are collected while the
// value lives.
class FontRequests {
public:
    FontRequests() {
        collected() = {};
        QLoggingCategory::setFilterRules(QStringLiteral("qt.text.font.match.debug=true"));
        previous_ = qInstallMessageHandler(&FontRequests::collect);
    }
    ~FontRequests() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList requests() const { return collected(); }

private:
    static QStringList& collected() {
        static QStringList list;
        return list;
    }
    // The request's lines (family, style, weight, size) joined into one.
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (QLatin1String(context.category) != QLatin1String("qt.text.font.match")) return;
        if (!message.startsWith(QLatin1String("QFontDatabasePrivate::match"))) return;
        collected() << message.section(QLatin1String("request:"), 1).simplified();
    }
    QtMessageHandler previous_ = nullptr;
};

// Conversations whose names and texts are in the Latin script: a text in
// another writing system takes font engines for that script, which the first
// frame needs only when the library holds such a text.
ThreadArchive latinConversation(std::uint64_t seed) {
    ThreadArchive archive = saylark::test::sampleArchive(seed, 30);
    const char* names[] = {"Anna Lopez", "Ben Okafor", "Kai", "Maria Silva", "Tom Reed"};
    for (std::size_t i = 0; i < archive.participants.size(); ++i) archive.participants[i].name = names[(seed + i) % 5];
    archive.title = archive.participants.front().name;
    for (Message& m : archive.messages) {
        const bool ascii = std::all_of(m.text.begin(), m.text.end(), [](char c) { return (c & 0x80) == 0; });
        if (!ascii) m.text = "see you tomorrow";
    }
    return archive;
}

struct StepGuard {
    ~StepGuard() {
        QSettings().remove(DisplayPrefs::textStepKey);
        DisplayPrefs::instance()->reload();
    }
};

// Runs the event loop until the window has shown one more frame.
bool nextFrame(QQuickWindow* window) {
    bool shown = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&shown] { shown = true; });
    window->update();
    const bool done = test::waitUntil([&] { return shown; });
    QObject::disconnect(connection);
    return done;
}

// The requests a window's first frame makes, then those of the first
// conversation shown in it (its Overview whole, the part made between the
// next frames included), each set after the fonts made ahead for it.
struct Drawn {
    QStringList window, conversation;
    bool skipped = false;
};

Drawn drawnAtStep(LibraryStore& store, const QString& shownId, int step) {
    Drawn drawn;
    QSettings().setValue(DisplayPrefs::textStepKey, step);
    DisplayPrefs::instance()->reload();
    test::WindowEngine app{store};
    {
        const FontRequests prepared;
        prepareFirstFrameFonts();
        // Fonts this process has made before (another step's) are not asked
        // for again; at least some must be new for the check to tell.
        drawn.skipped = step == -1 && prepared.requests().isEmpty();
    }
    QQuickWindow* window = nullptr;
    {
        const FontRequests requests;
        window = app.loadWindow();
        if (!window || !nextFrame(window)) {
            drawn.window << QStringLiteral("(the window was not shown)");
            return drawn;
        }
        drawn.window = requests.requests();
    }
    Fonts::prepareEngines(OverviewFonts::texts());
    {
        const FontRequests requests;
        app.router.openId(shownId);
        const bool whole = test::waitUntil([&] {
            const auto* rest = window->findChild<QObject*>(QStringLiteral("overviewRest"));
            return rest && rest->property("item").value<QObject*>() != nullptr;
        });
        if (!whole || !nextFrame(window)) drawn.conversation << QStringLiteral("(the overview was not shown whole)");
        drawn.conversation << requests.requests();
    }
    window->close();
    return drawn;
}

TEST(FirstFrameFonts, TheFirstFramesNeedNoFontBeyondThePreparedOnes) {
    saylark::test::TempDir dir;
    LibraryStore store{dir / "Library"};
    QString shownId;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        shownId = QString::fromStdString(store.save(latinConversation(seed), {}, false).id.text());
    }
    StepGuard guard;
    // The stored step unset (the standard size), and two steps that scale
    // every size by a factor whose products round both ways.
    for (int step : {-1, 3, 5}) {
        SCOPED_TRACE(step);
        const Drawn drawn = drawnAtStep(store, shownId, step);
        if (drawn.skipped) GTEST_SKIP() << "this process has made fonts before";
        EXPECT_TRUE(drawn.window.isEmpty()) << drawn.window.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(drawn.conversation.isEmpty()) << drawn.conversation.join(QLatin1Char('\n')).toStdString();
    }
    QThreadPool::globalInstance()->waitForDone();
}

// Once the window has shown its first frame, the Overview's fonts are made
// while the window goes on, with no one asking for them.
TEST(FirstFrameFonts, TheOverviewsAreMadeAfterTheWindowsFirstFrame) {
    StepGuard guard;
    // A step no other check here uses: its sizes have no engines yet.
    QSettings().setValue(DisplayPrefs::textStepKey, 1);
    DisplayPrefs::instance()->reload();
    QQuickWindow window;
    window.resize(200, 100);
    prepareAfterFirstFrame(&window);
    {
        const FontRequests made;
        window.show();
        ASSERT_TRUE(nextFrame(&window));
        // One font in each turn of the event loop: the first of them, then
        // enough turns for the rest.
        ASSERT_TRUE(test::waitUntil([&] { return !made.requests().isEmpty(); }));
        for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
    }
    const FontRequests again;
    Fonts::prepareEngines(OverviewFonts::texts());
    EXPECT_TRUE(again.requests().isEmpty()) << again.requests().join(QLatin1Char('\n')).toStdString();
    QThreadPool::globalInstance()->waitForDone();
}

// The engine's loader thread stops for the main thread when it first imports
// a module with a plugin; while the main thread makes the fonts, such a call
// (here one posted before) is answered, not left for after them all.
TEST(FirstFrameFonts, MakingThemAnswersCallsPostedToTheMainThread) {
    bool answered = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&answered] { answered = true; }, Qt::QueuedConnection);
    prepareFirstFrameFonts();
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace saylark::app
