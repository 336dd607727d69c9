#include "SaylarkCore/messages/SQLiteRow.hpp"

#include <cstring>

#include <sqlite3.h>

namespace saylark {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence that starts at s[0], or 0 when it is
// ill-formed; *consumed is then the length of the maximal ill-formed subpart.
std::size_t sequenceLength(const unsigned char* s, std::size_t n, std::size_t* consumed) {
    const unsigned char c = s[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;         // no overlong forms
        else if (c == 0xED) high = 0x9F;   // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        else if (c == 0xF4) high = 0x8F;   // nothing above U+10FFFF
    } else {
        *consumed = 1;
        return 0;
    }
    if (n < 2 || s[1] < low || s[1] > high) {
        *consumed = 1;
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (k >= n || !isContinuation(s[k])) {
            *consumed = k;
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string repairedUTF8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII are copied in one go.
        std::size_t run = i;
        while (run < n && s[run] < 0x80) ++run;
        out.append(bytes.data() + i, run - i);
        i = run;
        if (i >= n) break;
        std::size_t consumed = 0;
        const std::size_t length = sequenceLength(s + i, n - i, &consumed);
        if (length > 0) {
            out.append(bytes.data() + i, length);
            i += length;
        } else {
            out.append(kReplacement);
            i += consumed;
        }
    }
    return out;
}

std::int64_t SQLiteRow::integer(int column) const noexcept {
    return sqlite3_column_int64(statement_, column);
}

std::optional<std::string> SQLiteRow::optionalText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (text == nullptr) return std::nullopt;
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    const void* nul = std::memchr(text, 0, size);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
    return repairedUTF8({text, length});
}

std::string SQLiteRow::text(int column) const {
    auto value = optionalText(column);
    return value ? std::move(*value) : std::string();
}

std::optional<std::vector<std::uint8_t>> SQLiteRow::optionalBytes(int column) const {
    // Pointer first, then the length, in the order SQLite documents.
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    if (blob == nullptr || size <= 0) return std::nullopt;
    return std::vector<std::uint8_t>(blob, blob + size);
}

}  // namespace saylark
