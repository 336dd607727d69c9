#pragma once
// The text forms under which handles, names and queries are compared: Unicode
// lower case, the canonically composed form, trimming of white space, and the
// digits of a text. ASCII texts, the common case for handles, take fast paths.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace saylark {

namespace TextForms {

// Unicode's full lower-case mapping, independent of any locale.
std::string lowercased(std::string_view text);

// The canonically composed form (NFC): texts equal in it are canonically
// equivalent, and its UTF-8 byte order is the order of code points.
std::string composed(std::string_view text);

// The text without white space at either end: Unicode space separators and
// the tab, and with `lineBreaks` also U+2028, U+2029, U+000A to U+000D and
// U+0085.
std::string_view trimmed(std::string_view text, bool lineBreaks);

// The text without control characters (U+0000 to U+001F, U+007F to U+009F)
// and without the bidirectional embeddings, overrides and isolates (U+202A
// to U+202E, U+2066 to U+2069), which can make a shown name read as another
// ("photo\u202Egnp.exe"): the form of names and titles read from outside.
// Bytes that are not UTF-8 are left as they are.
std::string withoutControls(std::string_view text);

// The digits of a text: the user-perceived characters whose first scalar has
// a Unicode numeric type (any script's decimal digits, superscripts,
// fractions ...), in order. `starts` holds the byte offset of each in `text`.
struct Digits {
    std::string text;
    std::vector<std::size_t> starts;

    std::size_t count() const { return starts.size(); }
    // Character i (from 0) of the digits.
    std::string_view at(std::size_t i) const;
    // The digits from character i to the end.
    std::string_view from(std::size_t i) const { return std::string_view(text).substr(starts[i]); }
};
Digits digits(std::string_view text);

}  // namespace TextForms

// The digits of a text, as one text (TextForms::digits).
std::string digitsOnly(std::string_view text);

}  // namespace saylark
