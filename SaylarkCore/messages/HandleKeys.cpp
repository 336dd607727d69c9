// Handle keys: pure text logic over one address, used for matching database
// handles with address-book entries.

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark {

std::string MessagesDatabase::handleKey(std::string_view text) {
    if (text.find('@') != std::string_view::npos) {
        // Only spaces and tabs are trimmed here; line breaks stay.
        const std::string lower = TextForms::lowercased(text);
        return "e:" + std::string(TextForms::trimmed(lower, /*lineBreaks=*/false));
    }
    const TextForms::Digits digits = TextForms::digits(text);
    if (digits.count() > 9) return "p:" + std::string(digits.from(digits.count() - 10));
    if (digits.count() > 0) return "p:" + digits.text;
    return "x:" + TextForms::lowercased(text);  // not trimmed
}

}  // namespace saylark
