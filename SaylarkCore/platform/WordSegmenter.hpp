#pragma once
// Splits a UTF-8 text into the word tokens the tagger reads: ICU's word
// boundaries, then elisions and clitics split off ("l'ami" -> "l'" "ami",
// "don't" -> "do" "n't"). Punctuation, spaces, symbols and emoji are left out
// but remembered where they end a sentence or separate two name parts.

#include "SaylarkCore/platform/AsciiWordBreaks.hpp"
#include "SaylarkCore/platform/Lexicon.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::Lexicon {

struct Token {
    std::size_t begin = 0;  // byte range in the text
    std::size_t end = 0;
    bool isNumber = false;
    bool startsSentence = false;
    // Only blanks or a single hyphen since the previous token, so the two
    // may be parts of one name ("Buenos Aires", "Jean-Pierre").
    bool joinsPrevious = false;
    bool capitalised = false;  // first letter upper or title case
    bool allUpper = false;     // two or more letters, none lower case
    std::string lower;         // lowercased, NFC, apostrophes as U+0027
    int upperLetters = 0;
    int lowerLetters = 0;
};

// One segmenter serves one thread at a time.
class WordSegmenter {
public:
    WordSegmenter();
    ~WordSegmenter();
    WordSegmenter(const WordSegmenter&) = delete;
    WordSegmenter& operator=(const WordSegmenter&) = delete;

    // The tokens of `text`, with the clitics of `language` split off.
    std::vector<Token> tokens(std::string_view text, Language language);
    // The same into `out` (cleared first), reusing its room.
    void tokens(std::string_view text, Language language, std::vector<Token>& out);

    // Lowercases and normalises a UTF-8 word as Token::lower does.
    std::string lowered(std::string_view word);

private:
    struct Icu;
    std::unique_ptr<Icu> icu_;
    std::vector<WordSpan> spans_;  // the words of the text being split, kept for its room

    // Appends ICU's words and numbers of `text` to spans_; false when ICU
    // cannot read it.
    bool icuWords(std::string_view text);
    // Fills in the lowercase form and the case facts of `piece` and appends it.
    void addPiece(Token&& piece, std::string_view text, std::vector<Token>& out);
};

}  // namespace saylark::Lexicon
