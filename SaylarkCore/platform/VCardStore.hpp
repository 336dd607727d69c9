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
// The text comes from files anyone may have written: nothing here trusts it,
// and parsing never fails (a line it cannot read is skipped). Free functions
// over plain values; safe on any thread.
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

// The cards of one file's text, in file order.
std::vector<Card> parse(std::string_view text);

// The regular "*.vcf" files of the folder, by name; none when it cannot be listed.
std::vector<std::filesystem::path> files(const std::filesystem::path& folder);

// The cards of one file; nothing when it is no readable regular file or is
// larger than kFileLimit.
std::optional<std::vector<Card>> readFile(const std::filesystem::path& file);

}  // namespace saylark::VCardStore
