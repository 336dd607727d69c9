#pragma once
// Writes message bodies the way the platform archives an attributed string:
// a little-endian typedstream with one root object, the text as one string
// object, and one attribute run per message part. Each run carries the part
// number, and an attachment run the file-transfer GUID of its attachment,
// which the text shows as U+FFFC.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::makedb {

// One part of a message: a stretch of text, or one attachment placeholder.
struct BodyPart {
    std::string text;                           // U+FFFC for an attachment part
    std::optional<std::string> attachmentGuid;  // set for an attachment part
};

// The shapes of body seen in real databases.
struct BodyStyle {
    bool mutableClasses = false;    // NSMutableAttributedString + NSMutableString
    bool writingDirection = false;  // each text run also says "natural direction" (-1)
    char numberCode = 'i';          // how the part numbers are typed: 'i' or 'q'

    // Older bodies: mutable classes, part numbers as int.
    static constexpr BodyStyle older() { return {true, false, 'i'}; }
    // Newer bodies: immutable classes, writing direction, long long numbers.
    static constexpr BodyStyle newer() { return {false, true, 'q'}; }
    // The first version in an edit history: immutable, int, no direction.
    static constexpr BodyStyle editOriginal() { return {false, false, 'i'}; }
};

// The body of a message made of these parts (an empty list gives the empty text).
std::vector<std::uint8_t> typedStreamBody(std::span<const BodyPart> parts, BodyStyle style);

// The body of a message that is one text part.
std::vector<std::uint8_t> typedStreamBody(std::string_view text, BodyStyle style);

// The number of UTF-16 code units of a UTF-8 text (how run lengths count).
std::size_t utf16Length(std::string_view utf8);

}  // namespace saylark::makedb
