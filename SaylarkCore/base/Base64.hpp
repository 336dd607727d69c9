#pragma once
// Base64 with the standard alphabet and padding, no line breaks: the form the
// archive document and the library's metadata store binary data in.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::Base64 {

// The Base64 text of the bytes ("" for none).
std::string encode(std::span<const std::uint8_t> bytes);

// Appends the Base64 text of the bytes to out.
void encodeAppend(std::span<const std::uint8_t> bytes, std::string& out);

// The bytes of a strict Base64 text, else nothing. Strict means: standard
// alphabet only (no URL-safe letters, no spaces or line breaks), a length that
// is a multiple of four, padding only at the end and only as much as the last
// group needs, and unused bits of the last group zero, so that every byte
// string has exactly one accepted text.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace saylark::Base64
