#pragma once
// Shared by the window's tests: an engine set up as the application sets up
// its own, over a library, with a router whose wizard starts as a plain
// start's does. The views go before the router they show.
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include "library/LibraryStore.hpp"
#include "shell/AppSetup.hpp"
#include "shell/MacRouter.hpp"

namespace saylark::app::test {

struct WindowEngine {
    MacRouter router;
    QQmlApplicationEngine engine;

    explicit WindowEngine(LibraryStore& store) : router(&store) {
        router.setWizard({}, {});
        router.prepareLibrary();
        addAppImportPath(engine);
        provideAppObjects(engine, &store, &router);
        addImageProviders(engine, &router);
    }
    // Loads the application's window; null when it could not be made.
    QQuickWindow* loadWindow() {
        engine.load(QUrl(QStringLiteral("qrc:/Saylark/Shell/Main.qml")));
        return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    }
};

}  // namespace saylark::app::test
