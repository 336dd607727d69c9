// The fonts made ahead of the window: its first frame over a library of
// conversations, at several text-size steps, needs no font that
// prepareFirstFrameFonts() did not prepare.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QThreadPool>
#include <algorithm>

#include "AppTestSupport.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/TestSupport.hpp"
#include "design/DisplayPrefs.hpp"
#include "library/LibraryStore.hpp"
#include "shell/AppSetup.hpp"
#include "shell/MacRouter.hpp"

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

TEST(FirstFrameFonts, TheWindowsFirstFrameNeedsNoFontBeyondThePreparedOnes) {
    saylark::test::TempDir dir;
    LibraryStore store{dir / "Library"};
    for (std::uint64_t seed = 1; seed <= 12; ++seed) store.save(latinConversation(seed), {}, false);
    StepGuard guard;
    // The stored step unset (the standard size), and two steps that scale
    // every size by a factor whose products round both ways.
    for (int step : {-1, 3, 5}) {
        SCOPED_TRACE(step);
        QSettings().setValue(DisplayPrefs::textStepKey, step);
        DisplayPrefs::instance()->reload();
        MacRouter router{&store};
        router.setWizard({}, {});
        router.prepareLibrary();
        QQmlApplicationEngine engine;
        addAppImportPath(engine);
        provideAppObjects(engine, &store, &router);
        addImageProviders(engine, &router);
        {
            const FontRequests prepared;
            prepareFirstFrameFonts();
            // Fonts this process has made before (another step's) are not
            // asked for again; at least some must be new for the check to tell.
            if (step == -1 && prepared.requests().isEmpty()) GTEST_SKIP() << "this process has made fonts before";
        }
        const FontRequests drawn;
        engine.load(QUrl(QStringLiteral("qrc:/Saylark/Shell/Main.qml")));
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        bool shown = false;
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&shown] { shown = true; });
        ASSERT_TRUE(test::waitUntil([&] { return shown; }));
        EXPECT_EQ(drawn.requests(), QStringList{}) << drawn.requests().join(QLatin1Char('\n')).toStdString();
        window->close();
    }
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
