#pragma once
// The stop-word sets of the topic engine.

#include <string>
#include <string_view>
#include <unordered_set>

namespace saylark::TopicEngine {

// Lowercased, NFC-normalised words.
using StopWords = std::unordered_set<std::string>;

// The English set, united with the Spanish, Portuguese or French one when
// the language code is exactly "es", "pt" or "fr". Built once, shared
// read-only.
const StopWords& stopWords(std::string_view languageCode);

inline bool isStopWord(const StopWords& stopWords, const std::string& word) {
    return stopWords.find(word) != stopWords.end();
}

}  // namespace saylark::TopicEngine
