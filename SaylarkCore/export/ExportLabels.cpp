// The names of the export formats and the labels the formats share.

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/export/Exporter.hpp"

namespace saylark {

// Maps each export format to its fixed strings and builds the text labels for reactions and
// attachments. The format functions are switches over the enum, and a value outside it falls
// through to an empty view. exportFormatFromRaw goes back through rawValue, so the two directions
// agree without a second table.
std::string_view rawValue(ExportFormat format) {
    switch (format) {
    case ExportFormat::pdf: return "pdf";
    case ExportFormat::csv: return "csv";
    case ExportFormat::text: return "text";
    }
    return {};
}

// The match is exact and case-sensitive: "csv" finds its format, "CSV" gives nullopt.
std::optional<ExportFormat> exportFormatFromRaw(std::string_view raw) {
    for (auto f : kAllExportFormats)
        if (rawValue(f) == raw) return f;
    return std::nullopt;
}

std::string_view title(ExportFormat format) {
    switch (format) {
    case ExportFormat::pdf: return "PDF";
    case ExportFormat::csv: return "Spreadsheet (CSV)";
    case ExportFormat::text: return "Plain text";
    }
    return {};
}

std::string_view fileExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::pdf: return "pdf";
    case ExportFormat::csv: return "csv";
    case ExportFormat::text: return "txt";
    }
    return {};
}

std::string_view symbol(ExportFormat format) {
    switch (format) {
    case ExportFormat::pdf: return "doc.richtext";
    case ExportFormat::csv: return "tablecells";
    case ExportFormat::text: return "doc.plaintext";
    }
    return {};
}

namespace Exporter {

std::string reactionLabel(const Reaction& reaction, const ThreadArchive& archive) {
    std::string name;
    // An own reaction takes the archive's meName without a lookup; a handle with no participant
    // ends as "Them".
    if (reaction.fromMe) {
        name = archive.meName;
    } else if (const Participant* p = participantFor(archive, reaction.handle)) {
        name = p->name;
    } else {
        name = "Them";
    }
    return std::string(glyph(reaction)) + " " + name;
}

std::string attachmentLabel(const Attachment& a) {
    std::string out = std::string(label(a.kind)) + ": " + a.name;
    // The brackets appear only for a size of at least one byte that also has a non-empty size
    // text.
    if (a.bytes >= 1)
        if (auto size = sizeText(a); size && !size->empty()) out += " (" + *size + ")";
    if (a.missing) out += " [not on device]";
    return out;
}

}  // namespace Exporter

}  // namespace saylark
