#pragma once
// The plugins of the Qt modules that the window's first files import, loaded
// on a worker while the main thread sets up. The engine's loader thread reads
// those files, and the first frame waits for it; it then finds each plugin
// loaded instead of loading and binding it in its turn. Thread-safe.
#include <QFuture>
#include <QStringList>

namespace saylark::app {
namespace PreloadedPlugins {

// The plugins' files, where Qt keeps its modules: QtQml.WorkerScript (which
// QtQml brings), QtQuick.Controls, the Basic style the app's style falls back
// to, its implementation module and QtQuick.Templates.
QStringList files();
// Loads them on a worker. A file missing (another Qt's layout) is left to the
// loader thread, which finds the module as it always does.
QFuture<void> loadInBackground();

}  // namespace PreloadedPlugins
}  // namespace saylark::app
