#pragma once
// One entry of the people list: a person (all one-to-one chats of one contact
// or one handle key) or one group chat, with its message count and dates.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/base/Date.hpp"
#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/messages/HandleInfo.hpp"

namespace saylark {

struct PersonSummary {
    // "c:" + contact id, a handle key ("e:", "p:", "x:"), or "g:" + chat ROWID.
    std::string id;
    std::string name;
    bool isNamed = false;  // the name comes from the address book or the chat itself
    bool isGroup = false;
    std::map<std::string, std::string> memberNames;  // address -> shown name
    std::vector<HandleInfo> handles;                 // in first-seen order
    std::vector<std::int64_t> chatIDs;
    std::int64_t messageCount = 0;
    std::optional<Date> first;
    std::optional<Date> last;
    std::optional<Bytes> imageData;  // the contact's photo; never for groups

    // The distinct addresses and services of `handles`, in first-seen order.
    std::vector<std::string> addresses() const;
    std::vector<Service> services() const;

    // This entry with the other's handles, chats, count, dates, name (when this
    // one has none of its own), photo and member names folded in.
    PersonSummary merged(const PersonSummary& other) const;

    // The search score for a prepared query: `query` lower-cased, `key` its
    // handle key and `digits` its digits; nothing when it does not match.
    std::optional<int> searchScore(std::string_view query, std::string_view key, std::string_view digits) const;

    friend bool operator==(const PersonSummary&, const PersonSummary&) = default;
};

}  // namespace saylark

template <>
struct std::hash<saylark::PersonSummary> {
    std::size_t operator()(const saylark::PersonSummary& p) const;
};
