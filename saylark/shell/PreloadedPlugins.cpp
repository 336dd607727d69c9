#include "shell/PreloadedPlugins.hpp"

#include <QLibraryInfo>
#include <QPluginLoader>
#include <QtConcurrent/QtConcurrentRun>

namespace saylark::app {
namespace {

// Each module's folder under Qt's QML folder and its plugin's file.
constexpr const char* kPlugins[] = {
    "QtQml/WorkerScript/libworkerscriptplugin.so",
    "QtQuick/Controls/libqtquickcontrols2plugin.so",
    "QtQuick/Controls/Basic/libqtquickcontrols2basicstyleplugin.so",
    "QtQuick/Controls/impl/libqtquickcontrols2implplugin.so",
    "QtQuick/Templates/libqtquicktemplates2plugin.so",
};

}  // namespace

namespace PreloadedPlugins {

QStringList files() {
    const QString modules = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    QStringList list;
    for (const char* plugin : kPlugins) list << modules + QLatin1Char('/') + QLatin1String(plugin);
    return list;
}

QFuture<void> loadInBackground() {
    return QtConcurrent::run([] {
        // Qt keeps a loaded library for the process under its file's name; a
        // loader going leaves it loaded, and the engine's own loader of the
        // same file takes it from there.
        for (const QString& file : files()) QPluginLoader(file).load();
    });
}

}  // namespace PreloadedPlugins
}  // namespace saylark::app
