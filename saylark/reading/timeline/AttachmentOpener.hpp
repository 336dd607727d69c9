#pragma once
// Opening an attachment's file with the desktop's default application, only
// when that cannot start a program. The file, symlinks resolved, must be a
// regular file without execute bits; lie directly in the conversation's
// "previews" folder under the attachment's preview or original name, or be
// exactly the attachment's own source file; and be, by name and by content,
// a picture, sound, video, PDF, text, contact card or office document that is
// (and inherits) no executable, desktop entry, script, package or web page.
// Anything else is not opened. Main thread (QDesktopServices).
#include <QString>
#include <filesystem>
#include <optional>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app::AttachmentOpener {

enum class Verdict {
    open,        // safe to open: `file` is the resolved path
    missing,     // no file on this machine
    refused,     // a file, but not one that may be opened
    notPicture,  // its source file should be a picture and is none
    notItsFile,  // its source path names another file (elsewhere, another size)
};

struct Check {
    Verdict verdict = Verdict::missing;
    std::filesystem::path file;
};

// Judges `candidate` (the attachment's best file, none when it has none) for
// an attachment of the conversation stored in `folder`; without a candidate,
// says why its source file is not used.
Check check(const std::optional<std::filesystem::path>& candidate, const std::filesystem::path& folder,
            const Attachment& attachment);

// Opens the file when the check allows it; true when it was handed to the desktop.
bool open(const Check& check);

// The file card's tooltip: "Open", "Not on this computer" or the refusal.
QString tooltip(Verdict verdict);

}  // namespace saylark::app::AttachmentOpener
