#pragma once
// Exports of a conversation, or of some of its messages, as PDF, CSV or plain
// text, and the labels the formats share.

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/export/TranscriptStyle.hpp"

namespace saylark {

enum class ExportFormat { pdf, csv, text };

inline constexpr std::array<ExportFormat, 3> kAllExportFormats{ExportFormat::pdf, ExportFormat::csv, ExportFormat::text};

std::string_view rawValue(ExportFormat format);
std::optional<ExportFormat> exportFormatFromRaw(std::string_view raw);
std::string_view title(ExportFormat format);          // "PDF", "Spreadsheet (CSV)", "Plain text"
std::string_view fileExtension(ExportFormat format);  // "pdf", "csv", "txt"
std::string_view symbol(ExportFormat format);         // the symbol on the format's card

namespace Exporter {

// A reaction's label: its glyph and who reacted ("👍 Ana", "❤️ Me", "😂 Them").
std::string reactionLabel(const Reaction& reaction, const ThreadArchive& archive);

// An attachment's CSV label: "Photo: IMG_1.jpg (2 MB) [not on device]".
std::string attachmentLabel(const Attachment& attachment);

// The header row of the CSV export.
const std::vector<std::string>& csvColumns();

// The CSV file's bytes: UTF-8 with a byte order mark, CR LF line ends.
std::vector<std::uint8_t> csv(const std::vector<Message>& messages, const ThreadArchive& archive);

// The plain-text file's text: a short header, a rule, the transcript.
std::string plainText(const std::vector<Message>& messages, const ThreadArchive& archive, const TranscriptStyle& style,
                      const std::optional<std::string>& suffix);

// The export's file name (no folder): "<title> (<suffix>) — saylark <yyyy-MM-dd>.<ext>".
std::string fileName(const ThreadArchive& archive, ExportFormat format, const std::optional<std::string>& suffix);

// The folder exports are made in: "saylark-export" in the private per-user
// temporary folder, created (0700) when absent. Throws std::system_error.
std::filesystem::path exportFolder();

// Thrown by an export whose stop was requested before it wrote its file;
// nothing is written then.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("The export was cancelled.") {}
};

// Renders the format and writes it atomically into `folder`, replacing a file
// of the same name whole or not at all; returns the file's path. Throws the
// file system's error, or std::runtime_error when a PDF cannot be rendered
// (nothing is written then). `stop` is checked before the file is written and,
// for a PDF, between pages; a requested stop throws Cancelled.
std::filesystem::path exportMessages(const std::vector<Message>& messages, const ThreadArchive& archive,
                                     ExportFormat format, const TranscriptStyle& style,
                                     const std::optional<std::string>& suffix, const std::filesystem::path& folder,
                                     std::stop_token stop = {});

}  // namespace Exporter

}  // namespace saylark
