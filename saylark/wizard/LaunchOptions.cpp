/*
 * Turns the argument list into one LaunchOptions value in a single pass from left to right. Paths
 * are made absolute and tidied as text alone, so a file that does not exist is still listed.
 */
#include "wizard/LaunchOptions.hpp"

#include <QDir>
#include <QFileInfo>

namespace saylark::app {

namespace {

QString absolute(const QString& path, const QString& workingFolder) {
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
}

}  // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments, const QString& home, const QString& workingFolder) {
    LaunchOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--database")) {
            // Only the first occurrence counts; its path is consumed either way.
            if (i + 1 >= arguments.size()) continue;
            QString path = arguments[++i];
            if (options.database) continue;
            // Only "~" alone or before a slash is expanded: with home "/home/ana", "~/x.db"
            // becomes "/home/ana" plus "/x.db", while "~ben/x.db" stays a name inside the working
            // folder.
            if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path = home + path.mid(1);
            options.database = absolute(path, workingFolder).toStdString();
        } else if (argument == QLatin1String("--preview-access")) {
            options.previewAccess = true;
        } else if (!argument.startsWith(QLatin1Char('-'))) {
            options.files << absolute(argument, workingFolder);
        }
    }
    return options;
}

}  // namespace saylark::app
