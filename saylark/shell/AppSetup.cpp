#include "shell/AppSetup.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QDebug>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>
#include <cstdio>

#include "conversation/overview/MonthChartAccessible.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"
#include "design/BrandImages.hpp"
#include "design/DateFormats.hpp"
#include "design/Fonts.hpp"
#include "design/DisplayPrefs.hpp"
#include "design/Symbols.hpp"
#include "library/LibraryStore.hpp"
#include "shell/PreparedFonts.hpp"
#include "shell/MacRouter.hpp"
#include "wizard/PeoplePictures.hpp"

namespace saylark::app {

void configureStyle() {
    // Before any engine imports QtQuick.Controls; every control the style
    // does not draw falls back to Basic.
    QQuickStyle::setStyle(QStringLiteral("SaylarkStyle"));
    QCoreApplication::setOrganizationName(QStringLiteral("saylark"));
    QCoreApplication::setApplicationName(QStringLiteral("saylark"));
    QFont::insertSubstitution(QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji"));
    QAccessible::installFactory(monthChartAccessible);
    // Glyphs are drawn from their outlines, unhinted, as the scene graph's
    // GPU text draws them; fitting each to the pixel grid first made a
    // glyph's first drawing at each size several times dearer. The advances,
    // and so the layout, are the same either way.
    QFont font = QGuiApplication::font();
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

void configureScriptEngine() {
    // The engine compiles a function to machine code on its third call. A
    // view's first showing then compiles each of its bindings that the build
    // left as byte code, and making that code executable stops every core for
    // a moment: the first conversation shown stalled a third longer for it,
    // and no view runs a function often enough to gain from it.
    if (!qEnvironmentVariableIsSet("QV4_JIT_CALL_THRESHOLD")) qputenv("QV4_JIT_CALL_THRESHOLD", "2000000000");
}

void registerFonts() {
    Fonts::registerBrandFonts();
    Symbols::registerFont();
}

QFuture<void> registerFontsInBackground() { return QtConcurrent::run(registerFonts); }

void configureApplication() {
    configureStyle();
    configureScriptEngine();
    registerFonts();
}

void answerLoaderThread() {
    // Socket notifiers wait: another start's hand-over and a quit signal are
    // taken once the window is there to receive them.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void prepareFirstFrameFonts() {
    // The loader thread stops for this thread each time it first imports a
    // module with a plugin (the plugin's set-up for the engine runs here):
    // between two fonts it goes on, instead of waiting for all of them.
    for (const Fonts::FontText& text : FirstFrameFonts::texts()) {
        Fonts::prepareEngines({text});
        answerLoaderThread();
    }
}

void startReading(QQmlEngine& engine, const QUrl& url, QObject* owner) {
    new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, owner);
}

std::unique_ptr<QQuickWindow> createWindow(QQmlEngine& engine, const QUrl& url) {
    // Qt.quit() and Qt.exit() end the application, as they would in any
    // Qt Quick program.
    QObject::connect(&engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlEngine::exit, QCoreApplication::instance(), &QCoreApplication::exit,
                     Qt::QueuedConnection);
    QQmlComponent component(&engine, url);
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        for (const QQmlError& error : component.errors()) qWarning().noquote() << error.toString();
        return nullptr;
    }
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        qWarning().noquote() << url.toString() << "is not a window";
        return nullptr;
    }
    // Asynchronous loaders are made between the window's frames, a slice at
    // a time; without a controller the engine makes each at once, whole.
    if (!engine.incubationController()) engine.setIncubationController(window->incubationController());
    root.release();
    return std::unique_ptr<QQuickWindow>(window);
}

void addAppImportPath(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/")); }

void provideAppObjects(QQmlEngine& engine, LibraryStore* library, MacRouter* router) {
    LibraryStore::provide(engine, library);
    MacRouter::provide(engine, router);
}

void addImageProviders(QQmlEngine& engine, MacRouter* router) {
    engine.addImageProvider(QStringLiteral("brand"), new BrandImageProvider());
    if (router) {
        engine.addImageProvider(QStringLiteral("wizard"), new PeoplePictures([router = QPointer<MacRouter>(router)] {
                                    return router ? router->flow() : nullptr;
                                }));
    }
}

void removeStaleSnapshots() {
    // The application waits for the pool when it ends, so a quick quit
    // still finishes the tidying.
    QThreadPool::globalInstance()->start([] { PrivateTempDir::removeStale(MessagesDatabase::kSnapshotPrefix); });
}

namespace {

// The window loads the conversation screen's files only when a conversation
// is first shown, and the wizard's later steps when they first show; reading
// them now, on the engine's loader thread, spares that first showing the
// wait. The components, kept by the window, hold them in the engine's cache.
void readLaterViews(QQuickWindow* window) {
    QQmlEngine* engine = qmlEngine(window);
    if (!engine) return;
    for (const char* view :
         {"qrc:/Saylark/Shell/ConversationScreen.qml", "qrc:/Saylark/Wizard/AccessStep.qml",
          "qrc:/Saylark/Wizard/PickStep.qml", "qrc:/Saylark/Wizard/WorkingStep.qml", "qrc:/Saylark/Wizard/DoneStep.qml",
          "qrc:/Saylark/Library/RowMenu.qml", "qrc:/Saylark/Library/DeleteConfirmation.qml"})
        startReading(*engine, QUrl(QString::fromLatin1(view)), window);
}

// Makes the engines of `texts` one font at a time, each in a turn of this
// thread's event loop of its own: input and frames go in between.
void prepareBetweenEvents(QObject* context, QList<Fonts::FontText> texts) {
    if (texts.isEmpty()) return;
    QMetaObject::invokeMethod(
        context,
        [context, texts = std::move(texts)]() mutable {
            Fonts::prepareEngines({texts.takeFirst()});
            prepareBetweenEvents(context, std::move(texts));
        },
        Qt::QueuedConnection);
}

}  // namespace

void prepareAfterFirstFrame(QQuickWindow* window, LibraryStore* library) {
    if (!window) return;
    // frameSwapped comes from the render thread; both steps are made once
    // however often they are asked for.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, library = QPointer<LibraryStore>(library)] {
            QThreadPool::globalInstance()->start([] {
                DateFormats::shared();
                VipsRuntime::start();
            });
            QMetaObject::invokeMethod(
                window,
                [window, library] {
                    if (library) library->ensureSampleInBackground();
                    readLaterViews(window);
                    prepareBetweenEvents(window, OverviewFonts::texts());
                },
                Qt::QueuedConnection);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

void reportFirstFrameWhenAsked(QQuickWindow* window) {
    if (!window || !qEnvironmentVariableIsSet("SAYLARK_REPORT_FIRST_FRAME")) return;
    // frameSwapped comes from the render thread and can come twice in a row.
    auto reported = std::make_shared<std::atomic_flag>();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [reported] {
            if (reported->test_and_set()) return;
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

}  // namespace saylark::app
