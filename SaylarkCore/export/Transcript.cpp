#include "SaylarkCore/export/Transcript.hpp"

#include <algorithm>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::Transcript {

namespace {

using Lines = TranscriptStyle::Lines;

// The text that follows the prefix.
std::string body(const Message& m) {
    std::string text = m.kind == MessageKind::system ? previewText(m) : m.text;
    if (m.unsent) text = "(unsent message)";
    if (text.empty() && m.kind != MessageKind::text) text = "(" + Text::lowercased(previewText(m)) + ")";
    if (m.edited) text += " (edited)";
    return text;
}

std::string prefix(const Message& m, const ThreadArchive& archive, Lines lines, const DateFormatter& time) {
    switch (lines) {
    case Lines::timeAndName: return "[" + time.string(m.date) + "] " + senderName(archive, m) + ": ";
    case Lines::name: return senderName(archive, m) + ": ";
    case Lines::textOnly: return {};
    }
    return {};
}

std::optional<std::string> placeLine(const Place& place) {
    if (place.label) return "    [Place: " + *place.label + "]";
    if (place.hasCoordinate())
        return "    [Place: " + Text::fixedDecimal(*place.latitude, 5) + ", " + Text::fixedDecimal(*place.longitude, 5) + "]";
    return std::nullopt;
}

std::string reactionsLine(const Message& m, const ThreadArchive& archive) {
    std::vector<std::string> labels;
    labels.reserve(m.reactions.size());
    for (const auto& r : m.reactions) labels.push_back(Exporter::reactionLabel(r, archive));
    return "    (" + Text::join(labels, ", ") + ")";
}

void appendDetails(std::vector<std::string>& out, const Message& m, const ThreadArchive& archive, bool attachments,
                   bool reactions, bool places) {
    if (attachments)
        for (const auto& a : m.attachments) out.push_back("    " + attachmentLine(a));
    if (reactions && !m.reactions.empty()) out.push_back(reactionsLine(m, archive));
    if (places && m.place)
        if (auto line = placeLine(*m.place)) out.push_back(std::move(*line));
}

}  // namespace

std::string attachmentLine(const Attachment& a) {
    std::string line = "[" + std::string(label(a.kind)) + ": " + a.name;
    if (a.bytes >= 1)
        if (auto size = sizeText(a); size && !size->empty()) line += ", " + *size;
    if (a.missing) line += ", file not on this device";
    return line + "]";
}

std::vector<std::string> messageLines(const Message& m, const ThreadArchive& archive, Lines lines, bool attachments,
                                      bool reactions, bool places, const DateFormatter& time) {
    std::vector<std::string> out;
    if (m.kind == MessageKind::system) {
        out.push_back(lines == Lines::textOnly ? body(m) : "[" + time.string(m.date) + "] " + body(m));
        appendDetails(out, m, archive, attachments, reactions, places);
        return out;
    }
    const std::string head = prefix(m, archive, lines, time);
    if (m.text.empty() && !m.unsent && !m.attachments.empty() && attachments) {
        std::vector<std::string> parts;
        for (const auto& a : m.attachments) parts.push_back(attachmentLine(a));
        out.push_back(head + Text::join(parts, " "));
        if (reactions && !m.reactions.empty()) out.push_back(reactionsLine(m, archive));
        return out;
    }
    const std::string text = body(m);
    const auto pieces = Text::split(text, '\n');
    out.push_back(head + std::string(pieces.front()));
    if (pieces.size() > 1) {
        // Later lines are indented by the head's width, four characters at most.
        const std::string indent(std::min<std::size_t>(Text::characterCount(head), 4), ' ');
        for (std::size_t i = 1; i < pieces.size(); ++i) out.push_back(indent + std::string(pieces[i]));
    }
    appendDetails(out, m, archive, attachments, reactions, places);
    return out;
}

std::string text(const std::vector<Message>& messages, const ThreadArchive& archive, const TranscriptStyle& style) {
    const DateFormatter day(DateStyle::full, DateStyle::none);
    const DateFormatter time(style.dayHeaders ? DateStyle::none : DateStyle::medium, DateStyle::shortStyle);
    const CurrentCalendar calendar;
    std::optional<Date> lastHeaderDay;
    std::vector<std::string> out;
    for (const auto& m : messages) {
        if (style.dayHeaders) {
            const Date start = calendar.startOfDay(m.date);
            if (start != lastHeaderDay) {
                if (!out.empty()) out.emplace_back();
                out.push_back("\u2014 " + day.string(m.date) + " \u2014");
                lastHeaderDay = start;
            }
        }
        auto lines = messageLines(m, archive, style.lines, style.attachments, style.reactions, style.places, time);
        std::move(lines.begin(), lines.end(), std::back_inserter(out));
    }
    return Text::join(out, "\n");
}

std::string messageText(const Message& m, const ThreadArchive& archive, const TranscriptStyle& style) {
    const DateFormatter time(DateStyle::medium, DateStyle::shortStyle);
    return Text::join(messageLines(m, archive, style.lines, style.attachments, style.reactions, style.places, time), "\n");
}

}  // namespace saylark::Transcript
