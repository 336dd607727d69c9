#pragma once
// What a name typed into the app's file dialog stands for, and the checks the
// dialog makes before it hands a path to its caller: a name is taken relative
// to the folder the dialog shows (never the process's working folder), "~" is
// the home folder, a saved file's name gets the format's extension when it has
// none, and the caller is told whether the path is a folder, a file or new.
// Registered with QML as the singleton `FileChoice`. Stateless: any thread.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

namespace FileChoices {
// The cleaned absolute path `typed` names: an absolute path as it is, "~" and
// "~/…" under `home`, anything else under `folder`. Empty for blank input.
QString resolve(const QString& typed, const QString& folder, const QString& home);
// `path` with ".suffix" added when its file name has no extension of its own
// (a leading dot, as in ".notes", is not one). Unchanged for an empty suffix.
QString withSuffix(const QString& path, const QString& suffix);
}  // namespace FileChoices

class FileChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The chooser's view (FileChooser.qml of this module), for the Loaders of
    // other modules that make it the first time it is asked for.
    Q_PROPERTY(QUrl chooserView READ chooserView CONSTANT)
public:
    QUrl chooserView() const { return QUrl(QStringLiteral("qrc:/Saylark/Design/FileChooser.qml")); }

    // What is at a path now.
    enum Kind { Missing = 0, File = 1, Folder = 2 };
    Q_ENUM(Kind)

    static FileChoice* create(QQmlEngine*, QJSEngine*) { return new FileChoice(); }

    // resolve() against the dialog's folder (a local file URL) and the home folder.
    Q_INVOKABLE QString resolve(const QString& typed, const QUrl& folder) const;
    // The file a save dialog writes for the typed name: resolved, and with the
    // suffix added unless the typed name is an existing folder.
    Q_INVOKABLE QString saveTarget(const QString& typed, const QUrl& folder, const QString& suffix) const;
    Q_INVOKABLE int kind(const QString& path) const;
    Q_INVOKABLE QUrl urlOf(const QString& path) const { return QUrl::fromLocalFile(path); }
    Q_INVOKABLE QString pathOf(const QUrl& url) const { return url.toLocalFile(); }
    // The folder above (the path itself at the root); the name after the last slash.
    Q_INVOKABLE QString parentOf(const QString& path) const;
    Q_INVOKABLE QString nameOf(const QString& path) const;
    // "jpg" of "IMG_1.jpg"; empty for a name without an extension.
    Q_INVOKABLE QString suffixOf(const QString& name) const;
    Q_INVOKABLE QString homeFolder() const;
    // "Spreadsheet (*.csv)" → ["*.csv"]; no patterns gives ["*"].
    Q_INVOKABLE QStringList patternsOf(const QStringList& nameFilters) const;
};

}  // namespace saylark::app
