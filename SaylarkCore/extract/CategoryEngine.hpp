#pragma once
// Sorts a conversation's sessions into sixteen broad areas of life by weighted
// English keywords, with the sessions that fit none gathered in "Everyday chat".

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::CategoryEngine {

struct Area {
    std::string title;
    std::string symbol;
    std::unordered_map<std::string, double> words;  // lowercase keyword -> weight

    // Every blank-separated word of `words` gets `weight`.
    Area(std::string title, std::string symbol, std::string_view words, double weight);
};

// The sixteen areas, in the order that breaks ties.
const std::vector<Area>& areas();

// The area records for the archive: the areas that received sessions, largest
// first by message count, then "Everyday chat" when any session fits nowhere.
// The sessions, and the runs of a long session, are counted on all
// processors, with the same result as one at a time. Reads only the
// sessions' ids, bounds and dates (and the messages), so it may run while the
// topic engine sets their topics, keywords and headlines.
std::vector<Topic> categorize(const std::vector<Message>& messages, const std::vector<Session>& sessions);

}  // namespace saylark::CategoryEngine
