// Handle keys and the display form of handles: pure text logic over one
// address, used for matching database handles with address-book entries and
// for showing unnamed people.

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/messages/TextForms.hpp"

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

std::string MessagesDatabase::displayHandle(std::string_view text) {
    if (text.find('@') != std::string_view::npos) return std::string(text);
    const TextForms::Digits d = TextForms::digits(text);
    auto run = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i) out += d.at(i);
        return out;
    };
    if (d.count() == 11 && d.at(0) == "1")
        return "+1 (" + run(1, 4) + ") " + run(4, 7) + "-" + run(7, 11);
    if (d.count() == 10 && !text.starts_with('+'))
        return "(" + run(0, 3) + ") " + run(3, 6) + "-" + run(6, 10);
    return std::string(text);
}

}  // namespace saylark
