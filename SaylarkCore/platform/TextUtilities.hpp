#pragma once
// Small Unicode-aware text operations on UTF-8 strings, through ICU.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::Text {

// Full Unicode lower case, independent of the user's locale.
std::string lowercased(std::string_view text);

// The number of user-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view text);

// Splits at every occurrence of `separator`, keeping empty pieces.
std::vector<std::string_view> split(std::string_view text, char separator);

// Joins with `separator` between the pieces.
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

// "%.<digits>f" of a double, independent of the process's C locale.
std::string fixedDecimal(double value, int digits);

}  // namespace saylark::Text
