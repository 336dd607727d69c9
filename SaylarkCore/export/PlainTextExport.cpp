// The plain-text export and the export files' names.

#include <algorithm>

#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/FileNames.hpp"
#include "SaylarkCore/export/Transcript.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::Exporter {

// The date and extension go to FileNames::make apart from the title, as the tail. An absent suffix
// stays absent rather than turning into an empty view; a given one is viewed in place, not copied
// here.
std::string fileName(const ThreadArchive& archive, ExportFormat format, const std::optional<std::string>& suffix) {
    const std::string tail = " \u2014 saylark " + DateFormatter::fixed("yyyy-MM-dd").string(Date::now()) + "." +
                             std::string(fileExtension(format));
    return FileNames::make(archive.title, tail, suffix ? std::optional<std::string_view>(*suffix) : std::nullopt);
}

std::string plainText(const std::vector<Message>& messages, const ThreadArchive& archive, const TranscriptStyle& style,
                      const std::optional<std::string>& suffix) {
    const DateFormatter longDate(DateStyle::longStyle, DateStyle::none);
    std::string out = "Conversation with " + archive.title + "\n";
    if (suffix) out += *suffix + "\n";
    if (!messages.empty()) {
        // System messages are left out of the count, yet the date range runs from the first to the
        // last message of whatever kind, so the list has to come in date order. Three messages of
        // which one is a system message read "2 messages".
        const auto count = std::count_if(messages.begin(), messages.end(),
                                         [](const Message& m) { return m.kind != MessageKind::system; });
        out += longDate.string(messages.front().date) + " \u2013 " + longDate.string(messages.back().date) +
               " \u00B7 " + Text::groupedNumber(count) + (count == 1 ? " message" : " messages") + "\n";
    }
    out += "Exported with saylark on " + longDate.string(Date::now()) + ".\n";
    // The rule's character takes several bytes in UTF-8, so it is appended as a string 48 times.
    for (int i = 0; i < 48; ++i) out += "\u2500";
    out += "\n\n";
    // The transcript ends without a line break, so one follows here.
    Transcript::appendText(out, messages, archive, style);
    out += '\n';
    return out;
}

}  // namespace saylark::Exporter
