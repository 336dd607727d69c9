// Searching the people list: every entry is scored against the query by its
// name and its addresses, and the matches come best first (the rules are
// PeopleSearchIndex's).

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/messages/PeopleSearchIndex.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark {

// Turns the positions a PeopleSearchIndex yields into people. search and bestMatch both take their
// order from searchPositions, which builds a new index on each call, so its positions hold only
// for the list passed in. searchScore indexes its one person and scores position 0; its three
// query forms must arrive already prepared, since nothing here folds them.
std::optional<int> PersonSummary::searchScore(std::string_view query, std::string_view key,
                                              std::string_view digits) const {
    PeopleSearchIndex index;
    index.add(*this);
    return index.score(0, PeopleSearchIndex::Query(std::string(query), std::string(key), std::string(digits)));
}

std::vector<std::size_t> MessagesDatabase::searchPositions(const std::vector<PersonSummary>& people,
                                                           std::string_view query) {
    return PeopleSearchIndex(people).positions(query);
}

std::vector<PersonSummary> MessagesDatabase::search(const std::vector<PersonSummary>& people, std::string_view query) {
    std::vector<PersonSummary> out;
    const std::vector<std::size_t> positions = searchPositions(people, query);
    out.reserve(positions.size());
    for (std::size_t position : positions) out.push_back(people[position]);
    return out;
}

std::optional<PersonSummary> MessagesDatabase::bestMatch(const std::vector<PersonSummary>& people,
                                                         std::string_view query) {
    const std::vector<std::size_t> found = searchPositions(people, query);
    if (found.empty()) return std::nullopt;
    // Only the best entry is considered; the checks below decide whether the match is certain
    // enough to return it.
    const PersonSummary& top = people[found.front()];
    const std::string_view trimmed = TextForms::trimmed(query, /*lineBreaks=*/true);
    // An address equal to the query settles on a person, but never on a group that merely includes
    // that address.
    if (!top.isGroup) {
        const std::string key = handleKey(trimmed);
        for (const auto& address : top.addresses())
            if (handleKey(address) == key) return top;
    }
    // When two people share the typed name and both score 90, the one with more messages is on top
    // and is returned.
    if (PeopleSearchIndex::folded(top.name) == PeopleSearchIndex::folded(trimmed)) return top;
    if (found.size() == 1) return top;
    return std::nullopt;
}

}  // namespace saylark
