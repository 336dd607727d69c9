#pragma once
// The command line, read once at start: the archive files to open, the test
// database of "--database PATH" (a leading "~" expanded, made absolute) and
// "--preview-access". The path after "--database" is never taken for an
// archive file. A plain value; the wizard applies it when a flow first
// comes on screen.
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace saylark::app {

struct LaunchOptions {
    QStringList files;                              // absolute paths of archive files
    std::optional<std::filesystem::path> database;  // "--database PATH"
    bool previewAccess = false;                     // "--preview-access"

    // `arguments` as QCoreApplication gives them (the program first); `home`
    // replaces a leading "~"; relative paths are taken from `workingFolder`.
    static LaunchOptions parse(const QStringList& arguments, const QString& home, const QString& workingFolder);

    friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;
};

}  // namespace saylark::app
