#pragma once
// Small Unicode-aware text operations on UTF-8 strings, through ICU.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::Text {

// Whether every byte of the text is ASCII.
bool isAscii(std::string_view text);

// Full Unicode lower case, independent of the user's locale.
std::string lowercased(std::string_view text);

// Full Unicode upper case in the current locale (for headings shown to the user).
std::string uppercased(std::string_view text);

// An integer with the current locale's digit grouping ("12,345", "12.345").
std::string groupedNumber(std::int64_t value);

// The number of user-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view text);

// Splits at every occurrence of `separator`, keeping empty pieces.
std::vector<std::string_view> split(std::string_view text, char separator);

// Joins with `separator` between the pieces.
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

// "%.<digits>f" of a double, independent of the process's C locale.
std::string fixedDecimal(double value, int digits);

}  // namespace saylark::Text
