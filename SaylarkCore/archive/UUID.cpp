/*
 * Creates, parses and prints 128-bit identifiers held as 16 bytes in text order. Random ones are
 * filled from the kernel and then stamped with the version and variant bits. Parsing and printing
 * share one layout, with dashes at text offsets 8, 13, 18 and 23. Malformed text gives an empty
 * result, while a failing random source throws.
 */
#include "SaylarkCore/archive/UUID.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace saylark {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

UUID UUID::random() {
    UUID u;
    std::size_t filled = 0;
    while (filled < u.bytes.size()) {
        // The call may deliver fewer bytes than asked, so each pass requests only the part still
        // missing.
        const ssize_t n = ::getrandom(u.bytes.data() + filled, u.bytes.size() - filled, 0);
        if (n < 0) {
            // A signal cut the call short before it delivered anything, so it is simply repeated.
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(n);
    }
    u.bytes[6] = static_cast<std::uint8_t>((u.bytes[6] & 0x0F) | 0x40);  // version 4
    u.bytes[8] = static_cast<std::uint8_t>((u.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return u;
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    UUID u;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexValue(text[i]);
        // Every group has an even number of digits, so the last pair starts at offset 34 and i + 1
        // stays inside the 36 characters.
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0 || isDashPosition(i + 1)) return std::nullopt;
        u.bytes[byte++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return u;
}

std::string UUID::text() const {
    std::string out(36, '-');
    writeText(out.data());
    return out;
}

// Fills exactly 36 characters and adds no terminating zero, so the caller provides the room and
// tracks the length.
void UUID::writeText(char* out, bool lowerCase) const {
    const char* const digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = '-';
        *out++ = digits[bytes[i] >> 4];
        *out++ = digits[bytes[i] & 0x0F];
    }
}

}  // namespace saylark
