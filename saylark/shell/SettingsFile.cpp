/*
 * Builds the path of the settings file and clears it of what is not a regular file. path() reads
 * the organisation and application names at the call, so both must be set by then.
 */
#include "shell/SettingsFile.hpp"

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdio>
#include <sys/stat.h>

#include "SaylarkCore/archive/UUID.hpp"

namespace saylark::app::SettingsFile {
namespace fs = std::filesystem;

fs::path path() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return fs::path(config.toStdString()) / QCoreApplication::organizationName().toStdString() /
           (QCoreApplication::applicationName().toStdString() + ".conf");
}

void setAsideIfNotRegular(const fs::path& file) noexcept {
    struct stat link {};
    if (::lstat(file.c_str(), &link) != 0) return;  // absent: the defaults
    struct stat target {};
    // stat follows a link and fails on a dangling one, so that is renamed too.
    if (::stat(file.c_str(), &target) == 0 && S_ISREG(target.st_mode)) return;
    try {
        const fs::path aside = file.parent_path() / ("." + file.filename().string() + ".old-" + UUID::random().text());
        std::rename(file.c_str(), aside.c_str());
    } catch (...) {}
}

}  // namespace saylark::app::SettingsFile
