#pragma once
// The people list prepared for searching: each entry's name and addresses in
// the forms a query is compared with (folded name and addresses, handle keys,
// digits), made once for the list, so that a search per keystroke prepares
// only the query. All forms sit in one buffer; an entry is a few offsets.
//
// Immutable once built: searches may run on several threads at once. It holds
// no reference to the list it was made from; positions are indexes into it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/messages/PersonSummary.hpp"

namespace saylark {

class PeopleSearchIndex {
public:
    // A query in its compared forms.
    struct Query {
        std::string folded;  // lower case, composed
        std::string key;     // MessagesDatabase::handleKey
        std::string digits;  // digitsOnly
        bool byDigits;       // it has enough digits for the digit rule

        Query(std::string folded, std::string key, std::string digits);
        // The forms of a text as typed (trimmed here).
        static Query of(std::string_view typed);
    };

    // The form in which names and queries are compared: lower case, composed,
    // so that canonically equivalent texts compare equal byte for byte.
    static std::string folded(std::string_view text);

    PeopleSearchIndex() = default;
    explicit PeopleSearchIndex(const std::vector<PersonSummary>& people);

    // Adds one entry at the end.
    void add(const PersonSummary& person);
    std::size_t size() const { return entries_.size(); }

    // The score of entry `position` for `query`; nothing when it does not match.
    std::optional<int> score(std::size_t position, const Query& query) const;

    // The positions of the entries matching `typed`, best first, ties by
    // message count, then in list order; every position in order when it is
    // blank.
    std::vector<std::size_t> positions(std::string_view typed) const;

private:
    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
    };
    struct Address {
        Span folded, key, digits;
    };
    struct Entry {
        Span name;
        std::uint32_t firstAddress = 0;
        std::uint32_t endAddress = 0;
        bool isGroup = false;
        std::int64_t messageCount = 0;
    };

    Span store(std::string_view text);
    std::string_view text(Span span) const { return std::string_view(text_).substr(span.begin, span.size); }

    std::string text_;
    std::vector<Address> addresses_;
    std::vector<Entry> entries_;
};

}  // namespace saylark
