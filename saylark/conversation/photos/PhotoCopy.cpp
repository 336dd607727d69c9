/*
 * Turns away refused paths before anything is read, then holds the whole source in memory and
 * hands it to an atomic write, with a failure of either step becoming the returned sentence.
 */
#include "conversation/photos/PhotoCopy.hpp"

#include <sys/stat.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "SaylarkCore/platform/FileBytes.hpp"

namespace saylark::app::PhotoCopy {

QString save(const QString& source, const QString& destination) {
    if (source.isEmpty() || destination.isEmpty()) return QStringLiteral("Choose where to save the copy.");
    const std::string from = source.toStdString(), to = destination.toStdString();
    struct stat target {
    }, origin{};
    if (::stat(to.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) return QStringLiteral("A folder cannot be replaced by the photo.");
        // Device and inode together identify a file, so the photo is recognised under another
        // spelling of its path or through a link. A target that does not exist yet skips both
        // checks.
        if (::stat(from.c_str(), &origin) == 0 && origin.st_dev == target.st_dev && origin.st_ino == target.st_ino) {
            return QStringLiteral("That is the photo's own file.");
        }
    }
    try {
        const std::vector<std::uint8_t> bytes = FileBytes::read(from);
        AtomicFile::write(to, bytes);
    } catch (const std::exception& error) {
        return QString::fromStdString(SaylarkError::sentenceFor(error));
    }
    return {};
}

}  // namespace saylark::app::PhotoCopy
