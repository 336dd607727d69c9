// The plain-text export and the export files' names.

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/Transcript.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::Exporter {

namespace {

// A file name's longest allowed length in bytes on the usual Linux file systems.
constexpr std::size_t kMaxFileNameBytes = 255;

// A title or suffix made safe for a file name: "/" and ":" become "-", and
// control characters (line breaks, tabs, NUL ...) are removed.
icu::UnicodeString fileNamePart(const std::string& text) {
    const icu::UnicodeString in = icu::UnicodeString::fromUTF8(text);
    icu::UnicodeString out;
    for (int32_t i = 0; i < in.length();) {
        const UChar32 c = in.char32At(i);
        i = in.moveIndex32(i, 1);
        if (c == '/' || c == ':') out += UChar32('-');
        else if (u_charType(c) != U_CONTROL_CHAR) out += c;
    }
    return out;
}

std::size_t utf8Length(const icu::UnicodeString& s) {
    std::string bytes;
    s.toUTF8String(bytes);
    return bytes.size();
}

// Cuts `text` at the last character boundary that keeps it within `maxBytes`.
icu::UnicodeString shortened(const icu::UnicodeString& text, std::size_t maxBytes) {
    if (utf8Length(text) <= maxBytes) return text;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> chars(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return {};
    chars->setText(text);
    int32_t keep = 0;
    for (int32_t end = chars->next(); end != icu::BreakIterator::DONE; end = chars->next()) {
        if (utf8Length(text.tempSubString(0, end)) > maxBytes) break;
        keep = end;
    }
    return text.tempSubString(0, keep);
}

}  // namespace

std::string fileName(const ThreadArchive& archive, ExportFormat format, const std::optional<std::string>& suffix) {
    const std::string tail = " \u2014 saylark " + DateFormatter::fixed("yyyy-MM-dd").string(Date::now()) + "." +
                             std::string(fileExtension(format));
    icu::UnicodeString head = fileNamePart(archive.title);
    if (suffix) head += icu::UnicodeString::fromUTF8(" (") + fileNamePart(*suffix) + icu::UnicodeString::fromUTF8(")");
    std::string out;
    shortened(head, kMaxFileNameBytes - tail.size()).toUTF8String(out);
    return out + tail;
}

std::string plainText(const std::vector<Message>& messages, const ThreadArchive& archive,
                      const TranscriptStyle& style, const std::optional<std::string>& suffix) {
    const DateFormatter longDate(DateStyle::longStyle, DateStyle::none);
    std::string out = "Conversation with " + archive.title + "\n";
    if (suffix) out += *suffix + "\n";
    if (!messages.empty()) {
        const auto count = std::count_if(messages.begin(), messages.end(),
                                         [](const Message& m) { return m.kind != MessageKind::system; });
        out += longDate.string(messages.front().date) + " \u2013 " + longDate.string(messages.back().date) +
               " \u00B7 " + Text::groupedNumber(count) + (count == 1 ? " message" : " messages") + "\n";
    }
    out += "Exported with saylark on " + longDate.string(Date::now()) + ".\n";
    for (int i = 0; i < 48; ++i) out += "\u2500";
    out += "\n\n" + Transcript::text(messages, archive, style) + "\n";
    return out;
}

}  // namespace saylark::Exporter
