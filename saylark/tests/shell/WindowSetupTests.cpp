// The window createWindow() makes: what its views load asynchronously is
// made between its frames, not at once (an engine without an incubation
// controller makes every asynchronous loader's item at once); the library's
// sample is installed after the window's first frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QThreadPool>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <memory>

#include "AppTestSupport.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "library/LibraryStore.hpp"
#include "support/ArchiveSamples.hpp"
#include "shell/AppSetup.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

// A window whose only content is an asynchronous loader, made active after
// the window is.
constexpr char kWindow[] = R"(import QtQuick
Window {
    width: 200; height: 100
    visible: true
    property alias later: later
    Loader {
        id: later
        active: false
        asynchronous: true
        sourceComponent: Component { Rectangle { width: 10; height: 10 } }
    }
}
)";

TEST(WindowSetup, AsynchronousLoadersAreMadeBetweenFrames) {
    saylark::test::TempDir dir;
    const QString path = QString::fromStdString((dir / "Window.qml").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kWindow);
    file.close();

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window = createWindow(engine, QUrl::fromLocalFile(path));
    ASSERT_NE(window, nullptr);
    auto* later = window->property("later").value<QObject*>();
    ASSERT_NE(later, nullptr);
    const auto item = [later] { return later->property("item").value<QObject*>(); };
    later->setProperty("active", true);
    EXPECT_EQ(item(), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return item() != nullptr; }));
}

// A library without its sample (a first start, or the sample deleted) starts
// installing it once the window has shown its first frame, on a worker:
// before that frame nothing is installed however long the window waits.
TEST(WindowSetup, TheSampleIsInstalledAfterTheWindowsFirstFrame) {
    saylark::test::TempDir dir;
    const auto sample = dir / "Sample.saylark";
    ArchiveFile::write(saylark::test::sampleArchive(7, 20), {}, sample);
    LibraryStore library(dir / "Library", QString::fromStdString(sample.string()));
    QQuickWindow window;
    window.resize(200, 100);
    prepareAfterFirstFrame(&window, &library);
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(library.items().empty());

    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return library.items().size() == 1; }));
    EXPECT_TRUE(library.items().front().isSample);
    QThreadPool::globalInstance()->waitForDone();
}

}  // namespace
}  // namespace saylark::app
