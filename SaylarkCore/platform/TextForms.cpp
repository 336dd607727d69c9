/*
 * Brings UTF-8 text into forms that can be compared or shown, and picks out its digits.
 * Composition, digit search and the white-space test lean on ICU's Unicode tables, while the
 * control filter matches UTF-8 byte patterns directly. Composition and digit search first check
 * for ASCII, which needs no ICU. ICU failures are not reported to the caller: composition hands
 * back its input and digit search an empty result.
 */
#include "SaylarkCore/platform/TextForms.hpp"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark {

namespace TextForms {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The space-separator category covers U+00A0 and U+3000 as well as the plain space, but not U+2028
// and U+2029, which have categories of their own and so are listed with the line breaks.
bool isTrimmed(UChar32 c, bool lineBreaks) {
    if (c == '\t' || u_charType(c) == U_SPACE_SEPARATOR) return true;
    if (!lineBreaks) return false;
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Wider than a test for decimal digits: "²" and "½" have a numeric type too.
bool isDigitScalar(UChar32 c) { return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

}  // namespace

std::string lowercased(std::string_view text) { return Text::lowercased(text); }

std::string composed(std::string_view text) {
    if (Text::isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    const icu::UnicodeString source = unicode(text);
    if (nfc->isNormalized(source, status) && U_SUCCESS(status)) return std::string(text);
    // A failed check leaves its error in status, and ICU calls do nothing when handed one, so it
    // is cleared before normalizing.
    status = U_ZERO_ERROR;
    const icu::UnicodeString normal = nfc->normalize(source, status);
    return U_SUCCESS(status) ? utf8(normal) : std::string(text);
}

std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) continue;
        // At the end of the text the 0 lies outside the ranges tested below, so a cut-off lead
        // byte is copied like other bytes.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        // The range ends at 0x9F so that C2 A0, the no-break space, stays.
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
            ++i;
            continue;
        }
        if (byte == 0xE2 && i + 2 < text.size()) {
            const auto last = static_cast<unsigned char>(text[i + 2]);
            if ((next == 0x80 && last >= 0xAA && last <= 0xAE) || (next == 0x81 && last >= 0xA6 && last <= 0xA9)) {
                i += 2;  // U+202A to U+202E, U+2066 to U+2069
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string_view trimmed(std::string_view text, bool lineBreaks) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        // An ill-formed sequence gives a negative c, which isTrimmed refuses, so trimming stops
        // there.
        U8_NEXT(s, next, length, c);
        if (!isTrimmed(c, lineBreaks)) break;
        start = next;
    }
    int32_t end = length;
    // Going back no further than start makes a text of white space alone come out empty.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(s, start, previous, c);
        if (!isTrimmed(c, lineBreaks)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// A character ends where the next one starts, the last at the end of the text. i must be below
// count().
std::string_view Digits::at(std::size_t i) const {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    return std::string_view(text).substr(starts[i], end - starts[i]);
}

// "a1½" gives the text "1½" with starts 0 and 1, so at(1) is the two bytes of "½".
Digits digits(std::string_view text) {
    Digits out;
    if (Text::isAscii(text)) {
        for (char c : text) {
            if (c < '0' || c > '9') continue;
            out.starts.push_back(out.text.size());
            out.text += c;
        }
        return out;
    }
    // Whole characters (grapheme clusters), kept when their first scalar is numeric.
    const icu::UnicodeString source = unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return out;
    characters->setText(source);
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        // Only the first scalar is tested but the whole cluster is kept, so a digit stays together
        // with its combining marks.
        if (!isDigitScalar(source.char32At(start))) continue;
        out.starts.push_back(out.text.size());
        source.tempSubString(start, end - start).toUTF8String(out.text);
    }
    return out;
}

}  // namespace TextForms

std::string digitsOnly(std::string_view text) { return TextForms::digits(text).text; }

}  // namespace saylark
