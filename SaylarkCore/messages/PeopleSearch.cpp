// Searching the people list: every entry is scored against the query by its
// name and its addresses, and the matches come best first.

#include <algorithm>

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark {

namespace {

constexpr int kNameEqual = 90;
constexpr int kNamePrefix = 70;
constexpr int kNameContains = 60;
constexpr int kAddressKey = 100;
constexpr int kAddressContains = 50;
constexpr int kAddressDigits = 45;
constexpr int kGroupPenalty = 30;
constexpr std::size_t kMinimumDigits = 3;

// The form in which names and queries are compared: lower case, composed, so
// that canonically equivalent texts compare equal byte for byte.
std::string folded(std::string_view text) { return TextForms::composed(TextForms::lowercased(text)); }

}  // namespace

std::optional<int> PersonSummary::searchScore(std::string_view query, std::string_view key,
                                              std::string_view digits) const {
    std::optional<int> best;
    auto gain = [&](int score) { best = std::max(best.value_or(score), score); };

    const std::string lowerName = folded(name);
    if (lowerName == query) gain(kNameEqual);
    else if (lowerName.starts_with(query)) gain(kNamePrefix);
    else if (lowerName.find(query) != std::string::npos) gain(kNameContains);

    // The digit rule needs three digit characters, however many bytes they take.
    const bool byDigits = digits.size() >= kMinimumDigits && TextForms::digits(digits).count() >= kMinimumDigits;
    for (const auto& address : addresses()) {
        if (MessagesDatabase::handleKey(address) == key) gain(kAddressKey);
        else if (folded(address).find(query) != std::string::npos) gain(kAddressContains);
        else if (byDigits && digitsOnly(address).find(digits) != std::string::npos) gain(kAddressDigits);
    }
    if (best && isGroup) *best -= kGroupPenalty;
    return best;
}

std::vector<PersonSummary> MessagesDatabase::search(const std::vector<PersonSummary>& people, std::string_view query) {
    const std::string_view trimmed = TextForms::trimmed(query, /*lineBreaks=*/true);
    if (trimmed.empty()) return people;

    const std::string lower = folded(trimmed);
    const std::string key = handleKey(trimmed);
    const std::string digits = digitsOnly(trimmed);

    std::vector<std::pair<int, const PersonSummary*>> scored;
    for (const auto& person : people) {
        if (auto score = person.searchScore(lower, key, digits)) scored.emplace_back(*score, &person);
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second->messageCount > b.second->messageCount;
    });
    std::vector<PersonSummary> out;
    out.reserve(scored.size());
    for (const auto& [score, person] : scored) out.push_back(*person);
    return out;
}

std::optional<PersonSummary> MessagesDatabase::bestMatch(const std::vector<PersonSummary>& people,
                                                         std::string_view query) {
    std::vector<PersonSummary> found = search(people, query);
    if (found.empty()) return std::nullopt;
    const PersonSummary& top = found.front();
    const std::string_view trimmed = TextForms::trimmed(query, /*lineBreaks=*/true);
    if (!top.isGroup) {
        const std::string key = handleKey(trimmed);
        for (const auto& address : top.addresses())
            if (handleKey(address) == key) return top;
    }
    if (folded(top.name) == folded(trimmed)) return top;
    if (found.size() == 1) return top;
    return std::nullopt;
}

}  // namespace saylark
