#pragma once
// Strict UTF-8 validation for texts read out of binary message data.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace saylark::Utf8 {

// True when the bytes are well-formed UTF-8: shortest forms only, no encoded
// surrogates (U+D800 to U+DFFF) and nothing above U+10FFFF. The empty text is
// well formed; NUL bytes are ordinary characters.
bool isValid(std::string_view bytes) noexcept;

}  // namespace saylark::Utf8
