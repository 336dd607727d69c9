/*
 * Scores entries by comparing prepared text with a query prepared the same way. add writes an
 * entry's forms through store into one growing buffer and keeps only offsets, which score reads
 * back as views. positions prepares the query once, scores every entry with it and sorts the hits.
 * Entries are added in list order, so entry i stands for person i of the source list.
 */
#include "SaylarkCore/messages/PeopleSearchIndex.hpp"

#include <algorithm>

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark {

namespace {

constexpr int kNameEqual = 90;
constexpr int kNamePrefix = 70;
constexpr int kNameContains = 60;
// An equal handle key outranks even an equal name, while the weaker address matches rank below
// every name match.
constexpr int kAddressKey = 100;
constexpr int kAddressContains = 50;
constexpr int kAddressDigits = 45;
// A group's equal name gives 90 - 30 = 60, level with a person whose name merely contains the
// query.
constexpr int kGroupPenalty = 30;
constexpr std::size_t kMinimumDigits = 3;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// Composition comes last, so that the result is composed even where lowercasing changed the
// characters.
std::string PeopleSearchIndex::folded(std::string_view text) {
    return TextForms::composed(TextForms::lowercased(text));
}

// The digit rule needs three digit characters, however many bytes they take.
PeopleSearchIndex::Query::Query(std::string folded, std::string key, std::string digits)
    : folded(std::move(folded)),
      key(std::move(key)),
      digits(std::move(digits)),
      byDigits(this->digits.size() >= kMinimumDigits && TextForms::digits(this->digits).count() >= kMinimumDigits) {}

PeopleSearchIndex::Query PeopleSearchIndex::Query::of(std::string_view typed) {
    const std::string_view trimmed = TextForms::trimmed(typed, /*lineBreaks=*/true);
    return Query(PeopleSearchIndex::folded(trimmed), MessagesDatabase::handleKey(trimmed), digitsOnly(trimmed));
}

PeopleSearchIndex::PeopleSearchIndex(const std::vector<PersonSummary>& people) {
    entries_.reserve(people.size());
    for (const PersonSummary& person : people) add(person);
}

// Offsets are kept rather than views because a later append may move the buffer.
PeopleSearchIndex::Span PeopleSearchIndex::store(std::string_view text) {
    const Span span{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(text.size())};
    text_.append(text);
    return span;
}

void PeopleSearchIndex::add(const PersonSummary& person) {
    Entry entry;
    entry.name = store(folded(person.name));
    entry.isGroup = person.isGroup;
    entry.messageCount = person.messageCount;
    // The entry's addresses form the half-open range firstAddress to endAddress: with 5 stored
    // before and 2 added here it is 5 to 7, and with none added both ends are equal.
    entry.firstAddress = static_cast<std::uint32_t>(addresses_.size());
    for (const std::string& address : person.addresses())
        addresses_.push_back(
            {store(folded(address)), store(MessagesDatabase::handleKey(address)), store(digitsOnly(address))});
    entry.endAddress = static_cast<std::uint32_t>(addresses_.size());
    entries_.push_back(entry);
}

// The position is not checked, so it must be below size(). The best rule wins; scores are not
// added up.
std::optional<int> PeopleSearchIndex::score(std::size_t position, const Query& query) const {
    const Entry& entry = entries_[position];
    int best = -1;
    const std::string_view name = text(entry.name);
    if (name == query.folded) best = kNameEqual;
    else if (name.starts_with(query.folded)) best = kNamePrefix;
    else if (contains(name, query.folded)) best = kNameContains;

    // Nothing scores above an equal key, so the loop ends once one is found.
    for (std::uint32_t i = entry.firstAddress; i < entry.endAddress && best < kAddressKey; ++i) {
        const Address& address = addresses_[i];
        // The weaker rules go through max so that they cannot lower a name score: a name prefix at
        // 70 stays 70 when an address also contains the query.
        if (text(address.key) == query.key) best = kAddressKey;
        else if (contains(text(address.folded), query.folded)) best = std::max(best, kAddressContains);
        else if (query.byDigits && contains(text(address.digits), query.digits)) best = std::max(best, kAddressDigits);
    }
    // Tested before the group penalty, so -1 can only mean that no rule matched.
    if (best < 0) return std::nullopt;
    return entry.isGroup ? best - kGroupPenalty : best;
}

std::vector<std::size_t> PeopleSearchIndex::positions(std::string_view typed) const {
    std::vector<std::size_t> out;
    // Blank input must be handled before scoring, because an empty query is a prefix of every
    // name.
    if (TextForms::trimmed(typed, /*lineBreaks=*/true).empty()) {
        out.resize(entries_.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
        return out;
    }
    const Query query = Query::of(typed);
    std::vector<std::pair<int, std::uint32_t>> scored;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (auto s = score(i, query)) scored.emplace_back(*s, static_cast<std::uint32_t>(i));
    // Scores 90, 90 and 70 with 3, 12 and 500 messages come out as 12, 3, 500. Full ties keep list
    // order because the sort is stable and the hits were gathered in that order.
    std::stable_sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return entries_[a.second].messageCount > entries_[b.second].messageCount;
    });
    out.reserve(scored.size());
    for (const auto& [s, position] : scored) out.push_back(position);
    return out;
}

}  // namespace saylark
