// The plugins loaded ahead are the ones the window's first frame loads: none
// it imports is left for the loader thread, and none is loaded for nothing.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QQuickWindow>
#include <QThreadPool>
#include <link.h>
#include <string>

#include "AppTestSupport.hpp"
#include "support/TestSupport.hpp"
#include "library/LibraryStore.hpp"
#include "shell/PreloadedPlugins.hpp"
#include "shell/WindowEngine.hpp"

namespace saylark::app {
namespace {

// The files of the process's loaded libraries under Qt's QML folder, one a
// line.
std::string loadedQmlPlugins() {
    QStringList loaded;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const QString file = QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).canonicalFilePath();
            const QString modules = QFileInfo(QLibraryInfo::path(QLibraryInfo::QmlImportsPath)).canonicalFilePath();
            if (!file.isEmpty() && file.startsWith(modules + QLatin1Char('/')))
                static_cast<QStringList*>(data)->append(file);
            return 0;
        },
        &loaded);
    loaded.sort();
    return loaded.join(QLatin1Char('\n')).toStdString();
}

std::string preloaded() {
    QStringList files;
    for (const QString& file : PreloadedPlugins::files()) files << QFileInfo(file).canonicalFilePath();
    files.sort();
    return files.join(QLatin1Char('\n')).toStdString();
}

TEST(PreloadedPlugins, AreThePluginsTheWindowsFirstFrameLoads) {
    ASSERT_EQ(loadedQmlPlugins(), "") << "this process has loaded QML plugins before";
    saylark::test::TempDir dir;
    LibraryStore store{dir / "Library"};
    test::WindowEngine app{store};
    QQuickWindow* window = app.loadWindow();
    ASSERT_NE(window, nullptr);
    bool shown = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&shown] { shown = true; });
    ASSERT_TRUE(test::waitUntil([&] { return shown; }));
    EXPECT_EQ(loadedQmlPlugins(), preloaded());
    window->close();
    QThreadPool::globalInstance()->waitForDone();
}

// Loading them ahead leaves each loaded for the engine's own loader: the
// worker's loaders going does not unload them.
TEST(PreloadedPlugins, LoadingThemAheadLeavesThemLoaded) {
    PreloadedPlugins::loadInBackground().waitForFinished();
    EXPECT_EQ(loadedQmlPlugins(), preloaded());
}

}  // namespace
}  // namespace saylark::app
