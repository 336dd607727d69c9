#pragma once
// The topic engine's vocabulary, term weights and session documents.

#include "SaylarkCore/extract/TopicTokens.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace saylark::TopicEngine {

// The terms that may describe documents, in ascending string order.
struct Vocabulary {
    std::vector<std::string> terms;                       // position = vocabulary index
    std::unordered_map<std::string, std::int32_t> index;  // term -> vocabulary index
    std::map<std::string, int> documentFrequency;         // every term -> sessions that use it
    std::vector<float> inverseDocumentFrequency;          // per vocabulary index

    std::int32_t dimension() const { return static_cast<std::int32_t>(terms.size()); }
    friend bool operator==(const Vocabulary&, const Vocabulary&) = default;
};

// The most terms a vocabulary keeps.
constexpr std::size_t kVocabularyLimit = 30000;

// One session as a sparse vector of unit length.
struct Doc {
    std::int64_t session = 0;
    std::vector<std::int32_t> terms;  // vocabulary indices, strictly ascending
    std::vector<float> weights;       // as long as terms; Euclidean norm 1

    friend bool operator==(const Doc&, const Doc&) = default;
};

// The vocabulary of the sessions' terms: those used in at least 2 and at
// most max(3, 0.22 × sessionCount) sessions, at most kVocabularyLimit of
// them (the most frequent, alphabetically first among equals).
Vocabulary makeVocabulary(const std::vector<SessionTokens>& tokens, std::size_t sessionCount);

// The written forms of every term summed over all sessions.
std::map<std::string, std::map<std::string, int>> conversationSurface(const std::vector<SessionTokens>& tokens);

// The noun-like uses of every term summed over all sessions.
std::map<std::string, int> conversationNouny(const std::vector<SessionTokens>& tokens);

// (ln c + 1) × idf × (1 for a noun-like term of the session, 0.6 otherwise),
// in single precision; nothing for a term outside the vocabulary.
std::optional<std::pair<std::string, float>> termWeight(const std::string& term, int count,
                                                        const std::unordered_map<std::string, std::int32_t>& index,
                                                        const std::map<std::string, int>& nouny,
                                                        const std::vector<float>& inverseDocumentFrequency);

struct Documents {
    std::vector<Doc> docs;               // in session order
    std::vector<std::int64_t> everyday;  // the sessions too thin for a document, in order
};

// A document for every session with at least 6 vocabulary tokens over at
// least 3 vocabulary terms; the others start the everyday list.
Documents makeDocs(const std::vector<SessionTokens>& tokens, const Vocabulary& vocabulary);

}  // namespace saylark::TopicEngine

template <>
struct std::hash<saylark::TopicEngine::Doc> {
    std::size_t operator()(const saylark::TopicEngine::Doc& v) const;
};
