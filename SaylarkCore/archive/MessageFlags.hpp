#pragma once
// What the detectors found in a message's text: a set of option bits over one
// integer. Constructing from a raw value keeps every bit, named or not.

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace saylark {

struct MessageFlags {
    std::int64_t rawValue = 0;

    static constexpr std::int64_t link = 1;       // a web link (not mailto:, not tel:)
    static constexpr std::int64_t address = 2;    // a postal address
    static constexpr std::int64_t date = 4;       // a date or a time
    static constexpr std::int64_t phone = 8;      // a phone number or a tel: link
    static constexpr std::int64_t money = 16;     // an amount of money
    static constexpr std::int64_t question = 32;  // a question mark
    static constexpr std::int64_t email = 64;     // a mailto: link

    constexpr MessageFlags() = default;
    constexpr explicit MessageFlags(std::int64_t raw) : rawValue(raw) {}
    constexpr MessageFlags(std::initializer_list<std::int64_t> options) {
        for (auto o : options) rawValue |= o;
    }

    constexpr bool empty() const { return rawValue == 0; }
    constexpr bool contains(std::int64_t options) const { return (rawValue & options) == options && options != 0; }
    constexpr void insert(std::int64_t options) { rawValue |= options; }
    constexpr void remove(std::int64_t options) { rawValue &= ~options; }

    constexpr MessageFlags unionWith(MessageFlags o) const { return MessageFlags(rawValue | o.rawValue); }
    constexpr MessageFlags intersection(MessageFlags o) const { return MessageFlags(rawValue & o.rawValue); }
    constexpr MessageFlags operator|(MessageFlags o) const { return unionWith(o); }
    constexpr MessageFlags operator&(MessageFlags o) const { return intersection(o); }

    friend constexpr bool operator==(MessageFlags, MessageFlags) = default;
};

}  // namespace saylark

template <>
struct std::hash<saylark::MessageFlags> {
    std::size_t operator()(saylark::MessageFlags f) const noexcept { return std::hash<std::int64_t>{}(f.rawValue); }
};
