// Unicode work for the topic engine, with ASCII fast paths: most chat words
// are plain ASCII, and ICU's conversions cost more than the words do.

#include "SaylarkCore/extract/TopicText.hpp"

#include "SaylarkCore/platform/TextUtilities.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <set>

namespace saylark::TopicEngine {
namespace {

// A character break iterator with no text, made once; each count works on a
// clone of it, which is cheaper than opening one.
const UBreakIterator* characterPrototype() {
    // A failed open is remembered as null for the rest of the process, and countCharacters then
    // counts code points instead. The iterator is kept for good and never closed.
    static const UBreakIterator* const prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        return U_SUCCESS(status) ? it : nullptr;
    }();
    return prototype;
}

// Lets a unique_ptr own a cloned iterator, so the clone is closed on every way out of
// countCharacters.
struct BreakIteratorCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// Looks at the one code point starting at the byte offset, which must lie inside the text. A
// cluster such as "e" plus a combining accent is therefore judged by its "e", and malformed bytes
// decode to a negative value and count as no letter.
bool isLetterAt(std::string_view text, std::size_t at) {
    UChar32 c = 0;
    int32_t i = static_cast<int32_t>(at);
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
    return c >= 0 && u_isalpha(c);
}

// Sets width to the bytes the code point takes, also for malformed input, so a caller stepping by
// it always moves forward.
bool isWhiteSpaceAt(std::string_view text, std::size_t at, std::size_t& width) {
    UChar32 c = 0;
    int32_t i = static_cast<int32_t>(at);
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
    width = static_cast<std::size_t>(i) - at;
    return c >= 0 && u_isUWhiteSpace(c);
}

// The prefix must be given in lower case, since only the text is folded. The offset must not
// exceed the text size, or the unsigned subtraction wraps.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string normalizedLowercase(std::string_view text) {
    if (Text::isAscii(text)) return Text::lowercased(text);
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the user's settings. Composing comes after
    // lowercasing so that the final text is the composed one: "E" plus U+0301 becomes "e" plus
    // U+0301, then the single U+00E9.
    s.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // If the normalizer fails, the text goes out lowercased but not composed.
    if (U_SUCCESS(status)) {
        icu::UnicodeString composed = nfc->normalize(s, status);
        if (U_SUCCESS(status)) s = composed;
    }
    std::string out;
    s.toUTF8String(out);
    return out;
}

CharacterCount countCharacters(std::string_view text) {
    CharacterCount count;
    if (Text::isAscii(text)) {
        // Indexed by byte value, which the ASCII test keeps below 128. Case counts as a
        // difference: "Haha" has 4 characters, 4 letters and 3 distinct ones.
        std::array<bool, 128> seen{};
        for (char c : text) {
            const auto u = static_cast<unsigned char>(c);
            count.letters += (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
            count.distinct += !seen[u];
            seen[u] = true;
        }
        count.characters = text.size();
        return count;
    }
    const UBreakIterator* prototype = characterPrototype();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> it(prototype ? ubrk_clone(prototype, &status) : nullptr);
    // Initialised even if it is never opened, because utext_close below runs on every path.
    UText source = UTEXT_INITIALIZER;
    if (it && text.size() <= static_cast<std::size_t>(INT32_MAX)) {
        utext_openUTF8(&source, text.data(), static_cast<int64_t>(text.size()), &status);
        ubrk_setUText(it.get(), &source, &status);
    } else {
        // Forces the code point loop when there is no iterator or the text is too long for its
        // 32-bit positions.
        status = U_UNSUPPORTED_ERROR;
    }
    // Holds views into the text, so nothing is copied, and characters are the same only if their
    // bytes are.
    std::set<std::string_view> distinct;
    if (U_SUCCESS(status)) {
        // Over UTF-8 the boundaries are byte offsets, so they can slice the text directly: "añb"
        // breaks at 0, 1, 3 and 4, giving 3 characters.
        for (int32_t start = ubrk_first(it.get()), end = ubrk_next(it.get()); end != UBRK_DONE;
             start = end, end = ubrk_next(it.get())) {
            ++count.characters;
            count.letters += isLetterAt(text, static_cast<std::size_t>(start));
            distinct.insert(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
        }
    } else {
        // No break iterator: count code points, which is right for the
        // precomposed letters of the engine's languages.
        for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
            const int32_t start = i;
            UChar32 c = 0;
            U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
            ++count.characters;
            count.letters += c >= 0 && u_isalpha(c);
            distinct.insert(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    utext_close(&source);
    count.distinct = distinct.size();
    return count;
}

std::size_t characterLength(std::string_view text) {
    // Beyond ASCII both count grapheme clusters with the root locale's rules.
    return Text::isAscii(text) ? text.size() : Text::characterCount(text);
}

// Each link becomes one space, so the words on either side cannot run together. A prefix is
// recognised anywhere, even in the middle of a word.
std::string withoutLinks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t prefix = 0;
        if (startsWithIgnoringCase(text, at, "https://")) prefix = 8;
        else if (startsWithIgnoringCase(text, at, "http://")) prefix = 7;
        else if (startsWithIgnoringCase(text, at, "www.")) prefix = 4;
        // The match needs at least one non-space character after its prefix.
        std::size_t end = at + prefix, width = 0;
        while (prefix > 0 && end < text.size() && !isWhiteSpaceAt(text, end, width)) end += width;
        if (prefix > 0 && end > at + prefix) {
            out += ' ';
            at = end;
        } else {
            // Copying byte by byte keeps multi-byte characters whole, as their bytes can never
            // match an ASCII prefix.
            out += text[at++];
        }
    }
    return out;
}

}  // namespace saylark::TopicEngine
