#pragma once
// The address book of this system: vCard files (versions 2.1, 3.0 and 4.0)
// in one folder. The parser reads what the contacts resolver needs of each
// card: its UID, formatted name (FN), structured name (N), organisation
// (ORG), phone numbers (TEL, "tel:" URIs included), e-mail addresses and an
// inline photo (base64, or a "data:" URI). A photo given by URL is never
// fetched or read. Folded lines are unfolded, property groups ("item1.TEL")
// ignored, backslash escapes undone and QUOTED-PRINTABLE values decoded in
// their CHARSET.
//
// A file may begin with a byte-order mark. A value that is not UTF-8 and
// names no charset is read as Windows-1252. Names (FN, N, ORG) lose control
// characters and bidirectional overrides and isolates.
//
// The text comes from files anyone may have written: nothing here trusts it,
// and parsing never fails (a line it cannot read is skipped). Parsing is
// linear in the text, and what it keeps of a line is bounded: a logical line
// longer than kLineLimit, a property with more than kParameterLimit
// parameters and a name or organisation with more than kComponentLimit
// components are skipped, the rest of the card kept. Free functions over
// plain values; safe on any thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::VCardStore {

struct Card {
    std::string uid;
    std::string formattedName;   // FN
    std::string structuredName;  // N as "prefix given additional family suffix"
    std::string organization;    // ORG's first component
    std::vector<std::string> phones;
    std::vector<std::string> emails;
    std::optional<std::vector<std::uint8_t>> photo;  // the inline bytes, undecoded

    friend bool operator==(const Card&, const Card&) = default;
};

// The largest file read; bigger ones are skipped.
inline constexpr std::uintmax_t kFileLimit = std::uintmax_t{64} << 20;
// The longest logical line (after unfolding) read, in bytes.
inline constexpr std::size_t kLineLimit = std::size_t{1} << 20;
// The most parameters of one property and components of one structured value.
inline constexpr std::size_t kParameterLimit = 64;
inline constexpr std::size_t kComponentLimit = 16;

// The cards of one file's text, in file order.
std::vector<Card> parse(std::string_view text);

// The regular "*.vcf" files of the folder, by name; none when it cannot be listed.
std::vector<std::filesystem::path> files(const std::filesystem::path& folder);

// The cards of one file; nothing when it is no readable regular file or is
// larger than kFileLimit.
std::optional<std::vector<Card>> readFile(const std::filesystem::path& file);

}  // namespace saylark::VCardStore
