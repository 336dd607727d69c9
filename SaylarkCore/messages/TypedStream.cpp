#include "SaylarkCore/messages/TypedStream.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>

#include "SaylarkCore/messages/TypedStreamReader.hpp"
#include "SaylarkCore/base/UTF8.hpp"

namespace saylark::TypedStream {

namespace {

// Shorter bodies cannot hold an archive; the reader is not asked.
constexpr std::size_t kMinArchiveSize = 16;

constexpr std::string_view kMarker = "NSString";
// How many bytes after the marker the scanner looks for the '+' of the text.
constexpr std::size_t kPlusWindow = 16;
constexpr std::uint8_t kPlus = 0x2B;
constexpr std::uint8_t kLength16 = 0x81;
constexpr std::uint8_t kLength32 = 0x82;

std::size_t findMarker(std::span<const std::uint8_t> body) {
    const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    return bytes.find(kMarker);
}

std::uint32_t littleEndian(std::span<const std::uint8_t> body, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | body[at + i];
    return value;
}

// White space and line breaks as the trimming of cleaned texts counts them.
bool isTrimmed(UChar32 c) {
    if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029) return true;
    return c >= 0 && u_charType(c) == U_SPACE_SEPARATOR;
}

}  // namespace

std::optional<std::string> foundationDecode(std::span<const std::uint8_t> body) {
    if (body.size() < kMinArchiveSize) return std::nullopt;
    return TypedStreamReader::readText(body);
}

std::optional<std::string> ownDecode(std::span<const std::uint8_t> body) {
    const std::size_t n = body.size();
    if (n <= kMarker.size() + 4) return std::nullopt;
    const std::size_t marker = findMarker(body);
    if (marker == std::string_view::npos) return std::nullopt;

    // Only the first '+' within the window after the marker counts.
    const std::size_t windowStart = marker + kMarker.size();
    const std::size_t windowEnd = std::min(marker + kMarker.size() + kPlusWindow, n);
    std::size_t p = windowStart;
    while (p < windowEnd && body[p] != kPlus) ++p;
    if (p >= windowEnd) return std::nullopt;

    if (p + 1 >= n) return std::nullopt;
    const std::uint8_t c = body[p + 1];
    std::uint64_t length = 0;
    std::size_t start = 0;
    if (c == kLength16) {
        if (p + 3 >= n) return std::nullopt;
        length = littleEndian(body, p + 2, 2);
        start = p + 4;
    } else if (c == kLength32) {
        if (p + 5 >= n) return std::nullopt;
        length = littleEndian(body, p + 2, 4);
        start = p + 6;
    } else if (c >= 0x80) {
        return std::nullopt;
    } else {
        length = c;
        start = p + 2;
    }
    if (start + length > n) return std::nullopt;

    const std::string_view text(reinterpret_cast<const char*>(body.data() + start), static_cast<std::size_t>(length));
    if (!UTF8::isValid(text)) return std::nullopt;
    return std::string(text);
}

std::optional<Decoded> decode(std::span<const std::uint8_t> body) {
    if (auto text = foundationDecode(body)) return Decoded{std::move(*text), Decoder::foundation};
    if (auto text = ownDecode(body)) return Decoded{std::move(*text), Decoder::own};
    return std::nullopt;
}

BothDecoded decodeBoth(std::span<const std::uint8_t> body) {
    return BothDecoded{foundationDecode(body), ownDecode(body)};
}

std::string clean(std::string_view text) {
    constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";        // U+FFFD
    if (text.find(kObjectReplacement) == std::string_view::npos && text.find(kReplacement) == std::string_view::npos) {
        return std::string(text);
    }

    // Both characters share their first two bytes, so one pass drops both.
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i, 3);
        if (rest == kObjectReplacement || rest == kReplacement) {
            i += 3;
        } else {
            kept.push_back(text[i]);
            ++i;
        }
    }

    // Trim by code point. Ill-formed bytes read as negative code points and
    // are kept, so a text that is not UTF-8 loses nothing but its placeholders.
    const auto* s = reinterpret_cast<const std::uint8_t*>(kept.data());
    const auto length = static_cast<std::int32_t>(kept.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t at = begin;
        UChar32 c;
        U8_NEXT(s, at, length, c);
        if (!isTrimmed(c)) break;
        begin = at;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t at = end;
        UChar32 c;
        U8_PREV(s, begin, at, c);
        if (!isTrimmed(c)) break;
        end = at;
    }
    return kept.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace saylark::TypedStream
