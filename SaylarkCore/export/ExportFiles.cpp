// Writing an export: the file's bytes in the chosen format, written atomically
// under the export's file name.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/PDFExporter.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"

namespace saylark::Exporter {

std::filesystem::path exportFolder() {
    const auto folder = PrivateTempDir::base() / "saylark-export";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::system_error(errno, std::generic_category(), "cannot create " + folder.string());
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot inspect " + folder.string());
    // Exports hold someone's messages: only a private folder of ours will do.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        throw std::system_error(EACCES, std::generic_category(), "unsafe export folder " + folder.string());
    return folder;
}

std::filesystem::path exportMessages(const std::vector<Message>& messages, const ThreadArchive& archive,
                                     ExportFormat format, const TranscriptStyle& style,
                                     const std::optional<std::string>& suffix, const std::filesystem::path& folder) {
    const auto target = folder / fileName(archive, format, suffix);
    std::vector<std::uint8_t> bytes;
    switch (format) {
    case ExportFormat::pdf: bytes = PDFExporter::render(messages, archive, suffix); break;
    case ExportFormat::csv: bytes = csv(messages, archive); break;
    case ExportFormat::text: {
        const std::string text = plainText(messages, archive, style, suffix);
        bytes.assign(text.begin(), text.end());
        break;
    }
    }
    AtomicFile::write(target, bytes);
    return target;
}

}  // namespace saylark::Exporter
