/*
 * Converts bytes to Base64 text and back, three bytes to four letters at a time, through one
 * alphabet and a reverse table built from it at compile time. Encoding sizes the output first and
 * then writes through a pointer. Decoding settles the padding first, gathers six bits per letter
 * in an accumulator, and gives up with nothing at the first violation.
 */
#include "SaylarkCore/base/Base64.hpp"

#include <array>

namespace saylark::Base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Letter -> 6-bit value, kInvalid for every byte outside the alphabet ('=' included).
constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kDecode = makeDecodeTable();

}  // namespace

void encodeAppend(std::span<const std::uint8_t> bytes, std::string& out) {
    const std::size_t start = out.size();
    // Rounds up to whole groups, so 4 bytes take 8 characters. The pointer is taken after the
    // resize, which may move the string's storage.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* p = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        *p++ = kAlphabet[v >> 18];
        *p++ = kAlphabet[(v >> 12) & 63];
        *p++ = kAlphabet[(v >> 6) & 63];
        *p++ = kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return;
    std::uint32_t v = std::uint32_t(bytes[i]) << 16;
    if (rest == 2) v |= std::uint32_t(bytes[i + 1]) << 8;
    *p++ = kAlphabet[v >> 18];
    *p++ = kAlphabet[(v >> 12) & 63];
    *p++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *p++ = '=';
}

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    encodeAppend(bytes, out);
    return out;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // The length is a nonzero multiple of four here, so size() - 2 is in range. At most two '='
    // count as padding; in "====" the other two reach the table and are refused.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t letters = text.size() - padding;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    for (std::size_t i = 0; i < letters; ++i) {
        const std::uint8_t v = kDecode[static_cast<unsigned char>(text[i])];
        if (v == kInvalid) return std::nullopt;  // also a '=' before the end
        acc = acc << 6 | v;
        if (i % 4 == 3) {
            out.push_back(std::uint8_t(acc >> 16));
            out.push_back(std::uint8_t(acc >> 8));
            out.push_back(std::uint8_t(acc));
            acc = 0;
        }
    }
    // "QQ==" gives 16 and 16, so acc is 1040: the low 4 bits are zero and 1040 >> 4 is 65, 'A'.
    if (padding == 2) {  // two letters: 12 bits, one byte, low 4 bits must be zero
        if (acc & 0x0F) return std::nullopt;
        out.push_back(std::uint8_t(acc >> 4));
    } else if (padding == 1) {  // three letters: 18 bits, two bytes, low 2 bits must be zero
        if (acc & 0x03) return std::nullopt;
        // The cast keeps the low 8 bits: "QUI=" gives acc 66824, whose shifts yield 65 and, from
        // 16706, 66.
        out.push_back(std::uint8_t(acc >> 10));
        out.push_back(std::uint8_t(acc >> 2));
    }
    return out;
}

}  // namespace saylark::Base64
