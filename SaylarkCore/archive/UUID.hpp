#pragma once
// A 128-bit universally unique identifier. Text form: 36 characters,
// upper-case hexadecimal, 8-4-4-4-12.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace saylark {

struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh random (version 4) UUID from the system's random source.
    static UUID random();
    // Parses the 36-character form, either case; nothing for anything else.
    static std::optional<UUID> parse(std::string_view text);

    std::string text() const;
    // Writes the 36-character form to `out`, in upper or in lower case.
    void writeText(char* out, bool lowerCase = false) const;

    friend bool operator==(const UUID&, const UUID&) = default;
};

}  // namespace saylark

template <>
struct std::hash<saylark::UUID> {
    std::size_t operator()(const saylark::UUID& u) const noexcept {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(u.bytes.data()), u.bytes.size()));
    }
};
