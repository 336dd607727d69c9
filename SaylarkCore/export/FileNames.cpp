#include "SaylarkCore/export/FileNames.hpp"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace saylark::FileNames {

namespace {

// A file name's longest allowed length in bytes on the usual Linux file systems.
constexpr std::size_t kMaxFileNameBytes = 255;

// Whether a character has no place in a file name: controls, format
// characters (bidirectional overrides and isolates, zero-width spaces, the
// byte order mark) and line and paragraph separators. The joiners and the
// tag characters stay, as they hold emoji sequences (and subdivision flags)
// together.
bool isDropped(UChar32 c) {
    if (c == 0x200C || c == 0x200D || (c >= 0xE0020 && c <= 0xE007F)) return false;
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    default: return false;
    }
}

icu::UnicodeString cleaned(std::string_view text) {
    const icu::UnicodeString in = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    icu::UnicodeString out;
    for (int32_t i = 0; i < in.length();) {
        const UChar32 c = in.char32At(i);
        i = in.moveIndex32(i, 1);
        if (c == '/' || c == ':') out += UChar32('-');
        else if (!isDropped(c)) out += c;
    }
    return out;
}

bool isSpace(UChar32 c) { return u_isUWhiteSpace(c); }

// The title without leading dots and spaces and without trailing spaces.
icu::UnicodeString trimmed(const icu::UnicodeString& text) {
    int32_t start = 0, end = text.length();
    while (start < end && (text.char32At(start) == '.' || isSpace(text.char32At(start))))
        start = text.moveIndex32(start, 1);
    while (end > start && isSpace(text.char32At(text.moveIndex32(end, -1)))) end = text.moveIndex32(end, -1);
    return icu::UnicodeString(text, start, end - start);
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
    std::unique_ptr<icu::BreakIterator> chars(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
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

std::string make(std::string_view title, std::string_view tail, const std::optional<std::string_view>& suffix) {
    icu::UnicodeString head = trimmed(cleaned(title));
    if (head.isEmpty())
        head = icu::UnicodeString::fromUTF8(icu::StringPiece(kFallback.data(), int32_t(kFallback.size())));
    if (suffix) head += icu::UnicodeString::fromUTF8(" (") + cleaned(*suffix) + icu::UnicodeString::fromUTF8(")");
    const std::size_t room = tail.size() < kMaxFileNameBytes ? kMaxFileNameBytes - tail.size() : 0;
    std::string out;
    shortened(head, room).toUTF8String(out);
    return out + std::string(tail);
}

}  // namespace saylark::FileNames
