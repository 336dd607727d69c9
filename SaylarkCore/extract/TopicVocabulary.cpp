// Vocabulary, inverse document frequencies and unit-length documents.

#include "SaylarkCore/extract/TopicVocabulary.hpp"

#include "SaylarkCore/base/Hashing.hpp"

#include <algorithm>
#include <cmath>

namespace saylark::TopicEngine {

// Turns the term counts of the sessions into one shared vocabulary, then each session into a
// sparse vector over it. The vocabulary comes first: makeDocs passes its index and inverse
// document frequencies to termWeight, which weighs a term by its count and its noun-like uses in
// that session. Sessions are known by their position in `tokens`, which ends up in a document or
// in the everyday list. The two conversation tables are plain sums over the sessions and don't
// depend on the vocabulary.
Vocabulary makeVocabulary(const std::vector<SessionTokens>& tokens, std::size_t sessionCount) {
    Vocabulary vocabulary;
    for (const SessionTokens& session : tokens)
        for (const auto& entry : session.counts) ++vocabulary.documentFrequency[entry.first];

    const double sessions = static_cast<double>(sessionCount);
    // The product is cut to a whole number: 40 sessions give 8 (from 8.8), while 10 give 2 and so
    // the floor of 3.
    const int upperBound = std::max(3, static_cast<int>(0.22 * sessions));
    // The map's order is ascending string order already.
    std::vector<const std::string*> candidates;
    // The candidates point at the map's own keys, so the map must not lose entries while they are
    // in use.
    for (const auto& [term, df] : vocabulary.documentFrequency)
        if (df >= 2 && df <= upperBound) candidates.push_back(&term);
    if (candidates.size() > kVocabularyLimit) {
        // Stable, so that terms of equal frequency stay alphabetical and the cut always keeps the
        // same ones.
        std::stable_sort(candidates.begin(), candidates.end(), [&](const std::string* a, const std::string* b) {
            return vocabulary.documentFrequency.at(*a) > vocabulary.documentFrequency.at(*b);
        });
        candidates.resize(kVocabularyLimit);
        // Back to string order, which the positions given out below follow.
        std::sort(candidates.begin(), candidates.end(),
                  [](const std::string* a, const std::string* b) { return *a < *b; });
    }
    vocabulary.terms.reserve(candidates.size());
    vocabulary.inverseDocumentFrequency.reserve(candidates.size());
    for (const std::string* term : candidates) {
        const auto position = static_cast<std::int32_t>(vocabulary.terms.size());
        vocabulary.terms.push_back(*term);
        vocabulary.index.emplace(*term, position);
        const double df = vocabulary.documentFrequency.at(*term);
        // Rarer terms get more: with 11 sessions, a term used in 2 gets ln(12 / 3) + 1, about
        // 2.39.
        vocabulary.inverseDocumentFrequency.push_back(static_cast<float>(std::log((sessions + 1) / (df + 1)) + 1));
    }
    return vocabulary;
}

std::map<std::string, std::map<std::string, int>> conversationSurface(const std::vector<SessionTokens>& tokens) {
    std::map<std::string, std::map<std::string, int>> table;
    for (const SessionTokens& session : tokens)
        for (const auto& [term, forms] : session.surface)
            for (const auto& [form, count] : forms) table[term][form] += count;
    return table;
}

// A term without noun-like uses has no entry here, rather than a zero.
std::map<std::string, int> conversationNouny(const std::vector<SessionTokens>& tokens) {
    std::map<std::string, int> table;
    for (const SessionTokens& session : tokens)
        for (const auto& [term, count] : session.nouny) table[term] += count;
    return table;
}

std::optional<std::pair<std::string, float>> termWeight(const std::string& term, int count,
                                                        const std::unordered_map<std::string, std::int32_t>& index,
                                                        const std::map<std::string, int>& nouny,
                                                        const std::vector<float>& inverseDocumentFrequency) {
    const auto it = index.find(term);
    if (it == index.end() || it->second < 0 || static_cast<std::size_t>(it->second) >= inverseDocumentFrequency.size())
        return std::nullopt;
    const auto noun = nouny.find(term);
    const float m = noun != nouny.end() && noun->second > 0 ? 1.0f : 0.6f;
    // The logarithm damps repetition and needs a count of at least 1. A count of 3 with frequency
    // value 2 and no noun-like use gives 2.10 × 2 × 0.6, about 2.52.
    const float weight = (std::log(static_cast<float>(count)) + 1.0f) *
                         inverseDocumentFrequency[static_cast<std::size_t>(it->second)] * m;
    return std::pair{term, weight};
}

Documents makeDocs(const std::vector<SessionTokens>& tokens, const Vocabulary& vocabulary) {
    Documents result;
    for (std::size_t s = 0; s < tokens.size(); ++s) {
        const SessionTokens& session = tokens[s];
        long total = 0;
        std::vector<std::pair<std::int32_t, float>> pairs;
        for (const auto& [term, count] : session.counts) {
            const auto weighted =
                termWeight(term, count, vocabulary.index, session.nouny, vocabulary.inverseDocumentFrequency);
            if (!weighted) continue;
            total += count;
            pairs.emplace_back(vocabulary.index.at(term), weighted->second);
        }
        // Both limits must hold: 9 tokens over only 2 terms still make an everyday session. Empty
        // sessions also end here, so the norm below is never taken of nothing.
        if (total < 6 || pairs.size() < 3) {
            result.everyday.push_back(static_cast<std::int64_t>(s));
            continue;
        }
        float squares = 0;
        for (const auto& p : pairs) squares += p.second * p.second;
        const float norm = std::sqrt(squares);
        // Orders by vocabulary index; each term has its own index, so weights never decide.
        std::sort(pairs.begin(), pairs.end());
        Doc doc;
        doc.session = static_cast<std::int64_t>(s);
        for (const auto& [index, weight] : pairs) {
            doc.terms.push_back(index);
            // Weights 2, 3 and 6 have norm 7 and become about 0.29, 0.43 and 0.86.
            doc.weights.push_back(weight / norm);
        }
        result.docs.push_back(std::move(doc));
    }
    return result;
}

}  // namespace saylark::TopicEngine

// Hashes the same three fields that equality compares; a field left out of equality must stay out
// here too.
std::size_t std::hash<saylark::TopicEngine::Doc>::operator()(const saylark::TopicEngine::Doc& v) const {
    return saylark::hashAll(v.session, v.terms, v.weights);
}
