#include "SaylarkCore/base/UTF8.hpp"

#include <cstddef>
#include <cstdint>

namespace saylark::UTF8 {

namespace {

// Length of the well-formed sequence at text[i], or 0 when none starts there;
// `consumed` receives the length of the maximal ill-formed subpart otherwise.
std::size_t sequenceAt(std::string_view text, std::size_t i, std::size_t& consumed) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    consumed = 1;
    if (b0 < 0x80) return 1;
    std::size_t length;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;        // no overlong forms
        else if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;        // no overlong forms
        else if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) return 0;
        const std::uint8_t b = byte(i + k);
        const bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok) return 0;
        consumed = k + 1;
    }
    return length;
}

}  // namespace

bool isValid(std::string_view text) {
    std::size_t i = 0, consumed = 0;
    while (i < text.size()) {
        if (static_cast<std::uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = sequenceAt(text, i, consumed);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t i = 0, consumed = 0;
    while (i < text.size()) {
        const std::size_t n = sequenceAt(text, i, consumed);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += consumed;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace saylark::UTF8
