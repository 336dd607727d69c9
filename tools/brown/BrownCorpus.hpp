#pragma once
// Reading the tagged Brown corpus: its files of "word/tag" sentences, and
// each sentence as the tagger's own tokens with the tag every token should
// get. The trainer of the tag model and `saylark-dev tagger-check` read the
// corpus through this one piece of code, so they see the same tokens.
//
// Functions here hold no state; a WordSegmenter passed in serves one thread.

#include "SaylarkCore/platform/EnglishTagModel.hpp"
#include "SaylarkCore/platform/WordSegmenter.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace saylark::dev::Brown {

struct Word {
    std::string text;
    std::string tag;  // lowercase, as the corpus writes it ("nn-tl", "pps+bez")
    bool operator==(const Word&) const = default;
};
using Sentence = std::vector<Word>;

// The sentences of one corpus file (throws SaylarkError when it cannot be read).
std::vector<Sentence> readFile(const std::filesystem::path& file);

// The corpus category of a file ('a' for "ca01"), or 0 for a file that is
// not one of the corpus's texts.
char categoryOf(const std::filesystem::path& file);

// The corpus's text files of categories [first, last], in name order.
std::vector<std::filesystem::path> textFiles(const std::filesystem::path& folder, char first, char last);

// The tag the `piece`th token cut from a corpus word should get: "it's"
// (pps+bez) gives a pronoun then an auxiliary, "John's" (np$) a noun then a
// particle, "don't" (do*) an auxiliary then a particle.
Lexicon::WordTag tagOf(std::string_view corpusTag, std::size_t piece);

// Whether a corpus tag is an auxiliary's or a modal's (left out of the figures).
bool isAuxiliary(std::string_view corpusTag);

// A sentence as one text (words joined by spaces) and its tokens, each with
// the tag it should get and the word it was cut from.
struct Tokens {
    std::string text;
    std::vector<Lexicon::Token> tokens;
    std::vector<Lexicon::WordTag> tags;
    std::vector<std::size_t> word;  // index into the sentence
};
Tokens tokensOf(const Sentence& sentence, Lexicon::WordSegmenter& segmenter, bool lowerCased);

}  // namespace saylark::dev::Brown
