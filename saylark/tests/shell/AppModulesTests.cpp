// The application's QML modules as a program that loads the views links
// them: each module's plugin is known once. Qt reads the description of every
// plugin linked in each time it looks for one (an accessibility factory for
// each new class of item, a module's plugin at each import), so a plugin
// known twice makes every such look twice as long.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPluginLoader>
#include <QSet>
#include <QStaticPlugin>
#include <QStringList>

namespace saylark::app {
namespace {

TEST(AppModules, EachPluginIsKnownOnce) {
    QStringList names, twice;
    QSet<QString> seen;
    for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
        const QString name = plugin.metaData().value(QStringLiteral("className")).toString();
        names << name;
        if (seen.contains(name)) twice << name;
        seen.insert(name);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("SaylarkShellPlugin"))) << names.join(u' ').toStdString();
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u' ').toStdString();
}

}  // namespace
}  // namespace saylark::app
