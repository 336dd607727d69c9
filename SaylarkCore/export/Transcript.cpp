/*
 * Turns messages into lines of plain text, appended to one growing string. A message becomes a
 * head with time and sender, a body, and then the detail lines the style asks for. Lines are begun
 * through a LineWriter that shares the string with the functions here, so text can be appended
 * directly once a line is started; heads and bodies are marked by offsets, which stay valid when
 * the string reallocates. A whole transcript also follows the day of each message to place date
 * headers, which a single message does without.
 */
#include "SaylarkCore/export/Transcript.hpp"

#include <algorithm>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::Transcript {

namespace {

using Lines = TranscriptStyle::Lines;

// Lines written one after another into one string, "\n" between them; the
// string may already hold text, which the first line follows directly.
class LineWriter {
public:
    // Holds a reference, so the string must outlive the writer.
    explicit LineWriter(std::string& out) : out_(out) {}
    // Starts a line; its text is then appended to the string.
    std::string& line() {
        // The break is written before a line, not after it, so nothing trails the last line.
        if (started_) out_ += '\n';
        started_ = true;
        return out_;
    }
    bool started() const { return started_; }

private:
    std::string& out_;
    bool started_ = false;
};

// The text that follows the prefix.
void appendBody(std::string& out, const Message& m) {
    // The size beforehand tells below whether the body came out empty, whatever the string already
    // held.
    const std::size_t from = out.size();
    if (m.unsent) out += "(unsent message)";
    else if (m.kind == MessageKind::system) out += previewText(m);
    else out += m.text;
    // A message of another kind than text, with nothing to say, shows its preview in parentheses
    // instead; an empty text message stays blank after its prefix.
    if (out.size() == from && m.kind != MessageKind::text) {
        out += '(';
        out += Text::lowercased(previewText(m));
        out += ')';
    }
    if (m.edited) out += " (edited)";
}

void appendTime(std::string& out, const Message& m, MinuteTexts& time) {
    out += '[';
    out += time.string(m.date);
    out += "] ";
}

void appendPrefix(std::string& out, const Message& m, const ThreadArchive& archive, Lines lines, MinuteTexts& time) {
    if (lines == Lines::textOnly) return;
    if (lines == Lines::timeAndName) appendTime(out, m, time);
    out += senderName(archive, m);
    out += ": ";
}

void appendReactions(LineWriter& writer, const Message& m, const ThreadArchive& archive) {
    std::string& out = writer.line();
    out += "    (";
    for (std::size_t i = 0; i < m.reactions.size(); ++i) {
        if (i) out += ", ";
        out += Exporter::reactionLabel(m.reactions[i], archive);
    }
    out += ')';
}

void appendPlace(LineWriter& writer, const Place& place) {
    // A label wins over the coordinate. With neither, no line is started, so no blank line is left
    // behind.
    if (place.label) {
        writer.line() += "    [Place: " + *place.label + "]";
    } else if (place.hasCoordinate()) {
        writer.line() += "    [Place: " + Text::fixedDecimal(*place.latitude, 5) + ", " +
                         Text::fixedDecimal(*place.longitude, 5) + "]";
    }
}

void appendDetails(LineWriter& writer, const Message& m, const ThreadArchive& archive, bool attachments, bool reactions,
                   bool places) {
    if (attachments)
        for (const auto& a : m.attachments) writer.line() += "    " + attachmentLine(a);
    if (reactions && !m.reactions.empty()) appendReactions(writer, m, archive);
    if (places && m.place) appendPlace(writer, *m.place);
}

// Later lines of a body that starts at `bodyStart` are indented by the head's
// width (the head runs from `lineStart`), four characters at most.
void indentContinuations(std::string& out, std::size_t lineStart, std::size_t bodyStart) {
    // The search starts at the body, so a break inside the head is not taken for a continuation.
    const std::size_t firstBreak = out.find('\n', bodyStart);
    if (firstBreak == std::string::npos) return;
    const std::string_view head(out.data() + lineStart, bodyStart - lineStart);
    // The head is measured in characters rather than bytes. "Ann: " has five and gives four
    // spaces, "A: " gives three, and an empty head gives no indent. The view points into `out`, so
    // it has to be used before the string is changed below.
    const std::string indent(std::min<std::size_t>(Text::characterCount(head), 4), ' ');
    if (indent.empty()) return;
    // The tail is copied out first because the string is cut back and refilled from it. With the
    // head "Ann: ", the body "Hi\nyou" leaves "you" on its own line behind four spaces.
    const std::string rest = out.substr(firstBreak);
    out.resize(firstBreak);
    for (char c : rest) {
        out += c;
        if (c == '\n') out += indent;
    }
}

void appendMessage(LineWriter& writer, std::string& out, const Message& m, const ThreadArchive& archive, Lines lines,
                   bool attachments, bool reactions, bool places, MinuteTexts& time) {
    // System messages carry no sender name, and later lines of their body are not indented.
    if (m.kind == MessageKind::system) {
        writer.line();
        if (lines != Lines::textOnly) appendTime(out, m, time);
        appendBody(out, m);
        appendDetails(writer, m, archive, attachments, reactions, places);
        return;
    }
    // Taken after line() has written any break, so the offset is where the head itself begins.
    const std::size_t lineStart = writer.line().size();
    appendPrefix(out, m, archive, lines, time);
    // Without words of its own, the message shows its attachments on the head's line, separated by
    // spaces. The early return keeps appendDetails from listing them a second time.
    if (m.text.empty() && !m.unsent && !m.attachments.empty() && attachments) {
        for (std::size_t i = 0; i < m.attachments.size(); ++i) {
            if (i) out += ' ';
            out += attachmentLine(m.attachments[i]);
        }
        if (reactions && !m.reactions.empty()) appendReactions(writer, m, archive);
        return;
    }
    const std::size_t bodyStart = out.size();
    appendBody(out, m);
    indentContinuations(out, lineStart, bodyStart);
    appendDetails(writer, m, archive, attachments, reactions, places);
}

// The start of each message's day, with the calendar asked about a day's
// end once two messages share it, and not again while messages stay in it.
class DayStarts {
public:
    // Keeps a reference, so the calendar must outlive this object.
    explicit DayStarts(const CurrentCalendar& calendar) : calendar_(calendar) {}
    Date of(Date date) {
        if (start_ <= date && date < end_) return start_;
        const Date start = calendar_.startOfDay(date);
        if (start != start_) {
            // The empty span makes the next message of the same day miss the test at the top and
            // reach the branch that looks for the day's end.
            start_ = end_ = start;
            spanKnown_ = false;
        } else if (!spanKnown_) {
            // A day lasts 23 to 25 hours, so the next one starts within 30; the
            // instant before it must still belong to this day.
            const Date next = calendar_.startOfDay(start.adding(30 * 3600));
            // After a 23-hour day, 30 hours from its start is seven hours into the next day, and
            // startOfDay brings that back to the boundary. If the check fails, the span stays
            // empty and later messages are each asked about separately.
            if (calendar_.startOfDay(next.adding(-0.001)) == start) end_ = next;
            spanKnown_ = true;
        }
        return start;
    }

private:
    const CurrentCalendar& calendar_;
    Date start_, end_;  // [start_, end_) lies in one day
    bool spanKnown_ = false;
};

// A little over what the messages' lines take, so the text rarely moves.
std::size_t sizeEstimate(const std::vector<Message>& messages, const TranscriptStyle& style) {
    // The fixed 48 bytes stand for the head or an attachment line; a low guess costs a
    // reallocation, not correctness.
    std::size_t bytes = 0;
    for (const auto& m : messages) {
        bytes += m.text.size() + 48;
        if (style.attachments) bytes += m.attachments.size() * 48;
    }
    return bytes;
}

}  // namespace

std::string attachmentLine(const Attachment& a) {
    std::string line = "[" + std::string(label(a.kind)) + ": " + a.name;
    // A size below 1 counts as unknown and is left out.
    if (a.bytes >= 1)
        if (auto size = sizeText(a); size && !size->empty()) line += ", " + *size;
    if (a.missing) line += ", file not on this device";
    return line + "]";
}

void appendText(std::string& out, const std::vector<Message>& messages, const ThreadArchive& archive,
                const TranscriptStyle& style) {
    const DateFormatter day(DateStyle::full, DateStyle::none);
    const DateFormatter timeFormat(style.dayHeaders ? DateStyle::none : DateStyle::medium, DateStyle::shortStyle);
    MinuteTexts time(timeFormat);
    const CurrentCalendar calendar;
    DayStarts days(calendar);
    // Empty at first, which equals no date, so the first message gets a header too.
    std::optional<Date> lastHeaderDay;
    out.reserve(out.size() + sizeEstimate(messages, style));
    LineWriter writer(out);
    for (const auto& m : messages) {
        if (style.dayHeaders) {
            const Date start = days.of(m.date);
            if (start != lastHeaderDay) {
                // A line started and left empty is the blank line between two days; the first
                // header gets none above it.
                if (writer.started()) writer.line();
                writer.line() += "\u2014 " + day.string(m.date) + " \u2014";
                lastHeaderDay = start;
            }
        }
        appendMessage(writer, out, m, archive, style.lines, style.attachments, style.reactions, style.places, time);
    }
}

std::string text(const std::vector<Message>& messages, const ThreadArchive& archive, const TranscriptStyle& style) {
    std::string out;
    appendText(out, messages, archive, style);
    return out;
}

std::string messageText(const Message& m, const ThreadArchive& archive, const TranscriptStyle& style) {
    // The style's dayHeaders is not consulted here, so the time brings its own date.
    const DateFormatter timeFormat(DateStyle::medium, DateStyle::shortStyle);
    MinuteTexts time(timeFormat);
    std::string out;
    LineWriter writer(out);
    appendMessage(writer, out, m, archive, style.lines, style.attachments, style.reactions, style.places, time);
    return out;
}

}  // namespace saylark::Transcript
