/*
 * Decides whether an attachment's file may be handed to the desktop, and does the handing over.
 * check() first settles where the file lies: it must be one the attachment itself names, in the
 * conversation's previews folder or at its recorded path. Then the file's mode and its type must
 * pass as well. The outcome is a Check with a verdict and, once a file was found, its resolved
 * path; open() acts only on the verdict open, and tooltip() words each verdict for the reader.
 */
#include "reading/timeline/AttachmentOpener.hpp"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QUrl>
#include <array>
#include <string_view>
#include <sys/stat.h>

#include "SaylarkCore/platform/PathComponent.hpp"
#include "library/AttachmentFiles.hpp"

namespace saylark::app::AttachmentOpener {
namespace {

namespace fs = std::filesystem;

// Types (and their descendants) that run something when opened.
constexpr std::array<std::string_view, 30> kDenied{"application/x-executable",
                                                   "application/x-sharedlib",
                                                   "application/x-pie-executable",
                                                   "application/x-ms-dos-executable",
                                                   "application/x-msdownload",
                                                   "application/x-ms-shortcut",
                                                   "application/x-desktop",
                                                   "application/x-shellscript",
                                                   "application/x-perl",
                                                   "text/x-python",
                                                   "text/x-python3",
                                                   "application/x-ruby",
                                                   "application/x-php",
                                                   "application/javascript",
                                                   "text/javascript",
                                                   "application/x-csh",
                                                   "application/x-m4",
                                                   "text/x-tcl",
                                                   "text/html",
                                                   "application/xhtml+xml",
                                                   "application/x-deb",
                                                   "application/vnd.debian.binary-package",
                                                   "application/x-rpm",
                                                   "application/vnd.flatpak",
                                                   "application/vnd.flatpak.ref",
                                                   "application/vnd.appimage",
                                                   "application/x-msi",
                                                   "application/vnd.android.package-archive",
                                                   "application/x-java-archive",
                                                   "application/x-java-jnlp-file"};

// inherits() is also true for the type itself, so one call covers both cases. The view's length is
// passed along with its data.
bool isOrInherits(const QMimeType& type, std::string_view name) {
    return type.inherits(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

// Must be asked before allowed(): text/html and text/x-python match the "text/" prefix there and
// are stopped only by this list.
bool denied(const QMimeType& type) {
    for (std::string_view name : kDenied)
        if (isOrInherits(type, name)) return true;
    return false;
}

// Goes by the type's own name, not its ancestors, so a type is let in only when it is listed here
// itself. The prefixes end in a separator: "application/vnd.ms-" takes in
// application/vnd.ms-excel, while application/zip matches nothing.
bool allowed(const QMimeType& type) {
    const QString name = type.name();
    for (const char* prefix : {"image/", "audio/", "video/", "text/"})
        if (name.startsWith(QLatin1String(prefix))) return true;
    for (const char* prefix : {"application/vnd.openxmlformats-officedocument.", "application/vnd.oasis.opendocument.",
                               "application/vnd.ms-"})
        if (name.startsWith(QLatin1String(prefix))) return true;
    for (const char* exact : {"application/pdf", "application/msword", "application/rtf"})
        if (name == QLatin1String(exact)) return true;
    return false;
}

// Both readings of the file must agree that it is a harmless document: by
// name an allowed type, by content an allowed type or one the name's type
// inherits (a word-processor file reads as a zip archive), neither executable.
bool safeType(const fs::path& file) {
    const QMimeDatabase db;
    const QString path = QString::fromStdString(file.string());
    // The two modes are asked separately because the default mode merges name and content into one
    // answer, which would hide a disagreement between them.
    const QMimeType byName = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QMimeType byContent = db.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    // One denied reading is enough to refuse: a shell script named photo.png has an image type by
    // name but is denied by its content.
    if (!byName.isValid() || !byContent.isValid() || denied(byName) || denied(byContent)) return false;
    // For a .docx whose content reads as application/zip, allowed(byContent) is false, but the
    // name's type inherits zip, so it passes. A .pdf holding a zip fails, since the PDF type does
    // not inherit zip.
    return allowed(byName) && (allowed(byContent) || byName.inherits(byContent.name()));
}

bool isRegularNotExecutable(const fs::path& file) {
    struct stat st {};
    // stat follows symbolic links, so the target is what gets judged. A failed call, a folder or a
    // device counts as a no.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // One execute bit for owner, group or others is enough to refuse: mode 0644 passes, 0755 does
    // not.
    return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

}  // namespace

using AttachmentFiles::resolved;

Check check(const std::optional<fs::path>& candidate, const fs::path& folder, const Attachment& attachment) {
    if (!candidate) {
        // With no candidate there is nothing to open, so the attachment's source is asked for the
        // reason. States other than these two are reported as missing.
        switch (AttachmentFiles::checkSource(attachment).state) {
        case AttachmentFiles::SourceState::notPicture: return {Verdict::notPicture, {}};
        case AttachmentFiles::SourceState::untrusted: return {Verdict::notItsFile, {}};
        default: return {Verdict::missing, {}};
        }
    }
    const auto file = resolved(*candidate);
    if (!file) return {Verdict::missing, {}};
    bool placeAllowed = false;
    // The parent must equal the previews folder exactly, so a file in a subfolder of it does not
    // count. Both sides are resolved before they are compared.
    if (const auto previews = resolved(folder / "previews"); previews && file->parent_path() == *previews)
        for (const auto& name : {attachment.preview, attachment.original})
            if (name && PathComponent::isPlain(*name) && file->filename() == *name) placeAllowed = true;
    // The second accepted place is the recorded path, compared after resolving; it is tried only
    // when the previews folder gave no match.
    if (!placeAllowed && attachment.path)
        if (const auto source = resolved(*attachment.path); source && *source == *file) placeAllowed = true;
    // The order matters: the type test reads the file's content, so it comes last and runs only
    // for a regular file in an accepted place. A refusal still carries the file's path.
    if (!placeAllowed || !isRegularNotExecutable(*file) || !safeType(*file)) return {Verdict::refused, *file};
    return {Verdict::open, *file};
}

bool open(const Check& check) {
    if (check.verdict != Verdict::open) return false;
    // Uses the resolved path that check() judged, not the candidate it was given. fromLocalFile
    // keeps characters such as # or ? as part of the file name. The true below means the file was
    // handed over, not that an application showed it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(check.file.string())));
    return true;
}

QString tooltip(Verdict verdict) {
    // There is no default case, so compilers that warn about unhandled enum values point here when
    // a verdict is added.
    switch (verdict) {
    case Verdict::open: return QStringLiteral("Open");
    case Verdict::missing: return QStringLiteral("Not on this computer");
    case Verdict::refused: return QStringLiteral("Not opened: this kind of file can run a program");
    case Verdict::notPicture: return QStringLiteral("Not opened: this file is not a picture");
    case Verdict::notItsFile: return QStringLiteral("Not opened: this is not the file the message had");
    }
    return {};
}

}  // namespace saylark::app::AttachmentOpener
