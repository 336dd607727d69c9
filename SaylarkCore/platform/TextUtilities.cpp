/*
 * Implements case mapping, character counting, number formatting, splitting and joining for UTF-8
 * text. ICU does the Unicode and locale work, mostly by way of a UTF-16 copy, and ASCII text takes
 * a short path where the result cannot differ. Lower-casing and character counting use the root
 * locale, so their results are the same for every user; upper-casing and digit grouping follow the
 * default locale. The state kept between calls is one break iterator per thread.
 */
#include "SaylarkCore/platform/TextUtilities.hpp"

#include <algorithm>
#include <charconv>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace saylark::Text {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

}  // namespace

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString u = unicode(text);
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// No ASCII short path here, because the locale matters even for ASCII letters: in Turkish "i"
// becomes "İ".
std::string uppercased(std::string_view text) {
    icu::UnicodeString u = unicode(text);
    u.toUpper(icu::Locale::getDefault());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string groupedNumber(std::int64_t value) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    // Without a formatter the number is still shown, as plain digits without grouping.
    if (U_FAILURE(status)) return std::to_string(value);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(value), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::size_t characterCount(std::string_view text) {
    // Plain ASCII: every byte is a character, except that CR LF is one.
    if (isAscii(text)) {
        std::size_t count = text.size();
        // "a\r\nb" has four bytes and one such pair, so it counts as 3.
        for (std::size_t i = 1; i < text.size(); ++i)
            if (text[i - 1] == '\r' && text[i] == '\n') --count;
        return count;
    }
    // Making a break iterator loads its rules and costs far more than using
    // one, and transcripts count a prefix per message: each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // A null iterator is kept for the life of the thread, and its later calls then take the
        // code point count below.
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    if (!it || U_FAILURE(status)) {
        utext_close(utext);
        // Counts code points instead of clusters, so "e" followed by a combining accent gives 2
        // here and 1 below.
        return static_cast<std::size_t>(unicode(text).countChar32());
    }
    it->setText(utext, status);
    std::size_t count = 0;
    // setText leaves the iterator at the start, so each boundary that next() returns closes one
    // character.
    for (int32_t pos = it->next(); pos != icu::BreakIterator::DONE; pos = it->next()) ++count;
    it->setText(icu::UnicodeString());  // let go of the text before closing it
    utext_close(utext);
    return count;
}

// The pieces are views into `text` and are valid only as long as its bytes are. "a,,b" gives "a",
// "" and "b"; an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The separator goes before every piece but the first, so empty pieces keep their place
        // and join undoes split.
        if (i) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string fixedDecimal(double value, int digits) {
    char buffer[64];
    // to_chars ignores locales, so the decimal mark is a point: 2.5 with two digits gives "2.50".
    // It writes no terminator, hence the length is taken from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (result.ec != std::errc()) return "nan";
    return std::string(buffer, result.ptr);
}

}  // namespace saylark::Text
