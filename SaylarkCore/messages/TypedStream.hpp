#pragma once
// Plain text out of a message's archived rich-text body (the attributedBody
// column). Two ways in: our typedstream reader (the stand-in for the legacy
// unarchiver, reported as `foundation`) and, for bodies that reader refuses,
// a byte scanner that looks for the text after the "NSString" class name
// (reported as `own`).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace saylark::TypedStream {

// Which way produced a text.
enum class Decoder {
    foundation,  // the archive reader
    own,         // the byte scanner
};

struct Decoded {
    std::string text;
    Decoder decoder;
    friend bool operator==(const Decoded&, const Decoded&) = default;
};

// The texts of both ways for one body, each absent when that way failed.
struct BothDecoded {
    std::optional<std::string> foundation;
    std::optional<std::string> own;
    friend bool operator==(const BothDecoded&, const BothDecoded&) = default;
};

// The archive reader first, then the scanner; nothing when both fail.
std::optional<Decoded> decode(std::span<const std::uint8_t> body);

// Runs both ways, so that callers can compare them.
BothDecoded decodeBoth(std::span<const std::uint8_t> body);

// The archive reader alone; bodies shorter than 16 bytes are not handed to it.
std::optional<std::string> foundationDecode(std::span<const std::uint8_t> body);

// The byte scanner alone.
std::optional<std::string> ownDecode(std::span<const std::uint8_t> body);

// A text without its object replacement (U+FFFC) and replacement (U+FFFD)
// characters, trimmed of white space and line breaks at both ends; a text
// holding neither character comes back unchanged, untrimmed.
std::string clean(std::string_view text);

}  // namespace saylark::TypedStream
