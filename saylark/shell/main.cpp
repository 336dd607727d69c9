// The application: one window over the library, opened on the command line's
// archive file when one is given; a second start hands its file to the first.
#include <QGuiApplication>
#include <QDir>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QStandardPaths>
#include <memory>

#include "design/DisplayPrefs.hpp"
#include "shell/AppSetup.hpp"
#include "library/LibraryStore.hpp"
#include "shell/MacRouter.hpp"
#include "shell/PreloadedPlugins.hpp"
#include "shell/QuitSignals.hpp"
#include "shell/SettingsFile.hpp"
#include "services/SingleInstance.hpp"
#include "wizard/LaunchOptions.hpp"

using namespace saylark::app;

namespace {

void openFiles(MacRouter& router, const QStringList& files) {
    for (const QString& file : files) router.importAndOpen(file);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before any thread that may read the environment starts.
    configureScriptEngine();
    QGuiApplication app(argc, argv);
    QFuture<void> plugins = PreloadedPlugins::loadInBackground();
    // Logout, shutdown and Ctrl+C end the application as closing its window
    // does: the objects below go in order, a running save stops and the open
    // database's snapshot is removed.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &app,
                     [&app](int signal) { app.exit(QuitSignals::exitStatus(signal)); });
    configureStyle();
    SettingsFile::setAsideIfNotRegular(SettingsFile::path());
    const LaunchOptions launch = LaunchOptions::parse(app.arguments(), QDir::homePath(), QDir::currentPath());
    const QStringList& files = launch.files;
    // A worker registers the fonts and the engine's loader thread reads the
    // window's files from here on, while this thread finds out whether
    // another start shows the window already and then looks at the library.
    QFuture<void> fonts = registerFontsInBackground();
    auto engine = std::make_unique<QQmlEngine>();
    addAppImportPath(*engine);
    const QUrl mainView(QStringLiteral("qrc:/Saylark/Shell/Main.qml"));
    startReading(*engine, mainView, engine.get());

    // Without a private runtime folder there is no safe place for the
    // socket, and every start opens its own window.
    const QString runtime = SingleInstance::privateFolder();
    SingleInstance instance(runtime, QStringLiteral("saylark"));
    bool onlyInstance = false;
    if (!runtime.isEmpty()) {
        if (instance.handOver(files)) {
            // No worker outlives the application.
            fonts.waitForFinished();
            plugins.waitForFinished();
            return 0;
        }
        onlyInstance = instance.listen();
    }

    removeStaleSnapshots();
    LibraryStore library(LibraryStore::defaultRoot(), QStringLiteral(":/saylark/Sample.saylark"));
    if (onlyInstance) {
        library.removeLeftovers();
    }
    MacRouter router(&library);
    router.setWizard(launch, {});
    provideAppObjects(*engine, &library, &router);
    addImageProviders(*engine, &router);
    DisplayPrefs::instance();
    // Before the views load: the wizard shown first is the one that stays.
    router.prepareLibrary();
    answerLoaderThread();
    fonts.waitForFinished();
    prepareFirstFrameFonts();
    std::unique_ptr<QQuickWindow> shown = createWindow(*engine, mainView);
    // The views go before the library and the router they show, however
    // main returns.
    const auto viewsFirst = qScopeGuard([&] {
        shown.reset();
        engine.reset();
    });
    QQuickWindow* window = shown.get();
    if (!window) return 1;
    reportFirstFrameWhenAsked(window);
    prepareAfterFirstFrame(window, &library);

    QObject::connect(&instance, &SingleInstance::filesReceived, &app, [&](const QStringList& received) {
        openFiles(router, received);
        if (window) {
            window->show();
            window->raise();
            window->requestActivate();
        }
    });
    openFiles(router, files);
    return app.exec();
}
