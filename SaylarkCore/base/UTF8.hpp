#pragma once
// UTF-8 well-formedness, as the Unicode standard defines it: no overlong
// forms, no surrogates, nothing above U+10FFFF, no cut-off sequences.

#include <string>
#include <string_view>

namespace saylark::UTF8 {

bool isValid(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD, one per maximal
// ill-formed subpart (the standard's recommended practice).
std::string repaired(std::string_view text);

}  // namespace saylark::UTF8
