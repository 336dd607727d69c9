/*
 * Turns what is typed in a file dialog into a cleaned path and tells what the disk holds there.
 * The FileChoices functions work on strings alone, with both folders passed in; FileChoice
 * supplies the real home folder and the dialog's URL, and kind() asks the disk.
 */
#include "design/FileChoice.hpp"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace saylark::app {

QString FileChoices::resolve(const QString& typed, const QString& folder, const QString& home) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    if (text == QLatin1String("~")) return QDir::cleanPath(home);
    // mid(1) keeps the slash: "~/a.csv" with home "/home/u" gives "/home/u/a.csv". A name like
    // "~x" is not expanded and falls through to the folder.
    if (text.startsWith(QLatin1String("~/"))) return QDir::cleanPath(home + text.mid(1));
    if (QDir::isAbsolutePath(text)) return QDir::cleanPath(text);
    return QDir::cleanPath(folder + QLatin1Char('/') + text);
}

QString FileChoices::withSuffix(const QString& path, const QString& suffix) {
    if (suffix.isEmpty() || path.isEmpty()) return path;
    const QString name = QFileInfo(path).fileName();
    // A dot at index 0 doesn't count: "a.csv" (index 1) stays, ".notes" gains the suffix.
    if (name.lastIndexOf(QLatin1Char('.')) > 0) return path;
    const QString dotless = suffix.startsWith(QLatin1Char('.')) ? suffix.mid(1) : suffix;
    return path + QLatin1Char('.') + dotless;
}

QString FileChoice::resolve(const QString& typed, const QUrl& folder) const {
    return FileChoices::resolve(typed, folder.toLocalFile(), QDir::homePath());
}

QString FileChoice::saveTarget(const QString& typed, const QUrl& folder, const QString& suffix) const {
    const QString path = resolve(typed, folder);
    // Tested before the suffix is added, so an existing folder "out" stays "out" and doesn't
    // become "out.csv".
    if (kind(path) == Folder) return path;
    return FileChoices::withSuffix(path, suffix);
}

int FileChoice::kind(const QString& path) const {
    if (path.isEmpty()) return Missing;
    const QFileInfo info(path);
    if (info.isDir()) return Folder;
    return info.exists() ? File : Missing;
}

QString FileChoice::parentOf(const QString& path) const {
    if (path.isEmpty() || path == QLatin1String("/")) return path;
    // Cleaning drops a trailing slash first; otherwise "/a/b/" would give "/a/b", not "/a".
    const QString parent = QFileInfo(QDir::cleanPath(path)).path();
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

QString FileChoice::nameOf(const QString& path) const { return QFileInfo(path).fileName(); }

QString FileChoice::suffixOf(const QString& name) const {
    // The "x" is only a probe: an unchanged name has an extension by withSuffix's rule, so
    // ".notes" gives empty where QFileInfo alone would say "notes".
    return FileChoices::withSuffix(name, QStringLiteral("x")) == name ? QFileInfo(name).suffix() : QString();
}

QString FileChoice::homeFolder() const { return QDir::homePath(); }

QStringList FileChoice::patternsOf(const QStringList& nameFilters) const {
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    QStringList patterns;
    for (const QString& filter : nameFilters) {
        const QRegularExpressionMatch match = inParentheses.match(filter);
        // A filter without parentheses is itself read as space-separated patterns.
        const QString list = match.hasMatch() ? match.captured(1) : filter;
        patterns += list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    return patterns;
}

}  // namespace saylark::app
