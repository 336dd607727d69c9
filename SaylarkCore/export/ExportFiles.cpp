// Writing an export: the file's bytes in the chosen format, written atomically
// under the export's file name.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <system_error>

#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/PDFExporter.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"

namespace saylark::Exporter {

std::filesystem::path exportFolder() {
    // Exports hold someone's messages: only a private folder of ours will do.
    return PrivateTempDir::namedFolder("saylark-export");
}

std::filesystem::path exportMessages(const std::vector<Message>& messages, const ThreadArchive& archive,
                                     ExportFormat format, const TranscriptStyle& style,
                                     const std::optional<std::string>& suffix, const std::filesystem::path& folder,
                                     std::stop_token stop) {
    const auto target = folder / fileName(archive, format, suffix);
    const auto write = [&](std::span<const std::uint8_t> bytes) {
        if (stop.stop_requested()) throw Cancelled();
        AtomicFile::write(target, bytes);
    };
    switch (format) {
    case ExportFormat::pdf: write(PDFExporter::render(messages, archive, suffix, stop)); break;
    case ExportFormat::csv: write(csv(messages, archive)); break;
    case ExportFormat::text: {
        const std::string text = plainText(messages, archive, style, suffix);
        write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        break;
    }
    }
    return target;
}

}  // namespace saylark::Exporter
