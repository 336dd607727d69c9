#pragma once
// The words and numbers of a plain-ASCII text, found without ICU: the same
// ranges and kinds as ICU's root word-break rules give such a text, at a
// fraction of the cost. Letters (with '@'), digits and underscores run
// together; a '.' or an apostrophe joins two letters, a '.', an apostrophe,
// ',' or ';' two digits; a colon joins nothing. A run is a number when it
// ends in a digit, a word when it ends in a letter or in two underscores,
// and neither (so left out) when it is a lone underscore or ends in one
// after a letter or digit that made it neither.
//
// A pure function, safe from any thread.

#include <cstddef>
#include <string_view>
#include <vector>

namespace saylark::Lexicon {

// A word or number: its byte range in the text.
struct WordSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool isNumber = false;

    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// Appends the words and numbers of `text`, in text order; every byte of the
// text must be below 0x80.
void appendAsciiWords(std::string_view text, std::vector<WordSpan>& out);

}  // namespace saylark::Lexicon
