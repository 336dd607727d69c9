#pragma once
// Text helpers of the topic engine: the canonical lowercase form of terms,
// counting characters and letters, and taking web links out of a text.

#include <cstddef>
#include <string>
#include <string_view>

namespace saylark::TopicEngine {

// Lowercased and in NFC, so that canonically equivalent spellings are one
// term and byte order is code point order.
std::string normalizedLowercase(std::string_view text);

struct CharacterCount {
    std::size_t characters = 0;  // user-perceived characters (grapheme clusters)
    std::size_t letters = 0;     // of them, those that are letters
    std::size_t distinct = 0;    // distinct characters
};
CharacterCount countCharacters(std::string_view text);

// countCharacters(text).characters alone, without the letters and the
// distinct characters.
std::size_t characterLength(std::string_view text);

// Every match of "https?://\S+|www\.\S+" (case-insensitive, \S any
// character that is not Unicode white space) replaced by one space.
std::string withoutLinks(std::string_view text);

}  // namespace saylark::TopicEngine
