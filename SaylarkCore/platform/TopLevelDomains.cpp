/*
 * Answers whether a label is in one of two fixed tables, ignoring ASCII letter case. Both
 * questions go through the same bisection, which relies on the tables being in ascending byte
 * order and in lower case. The tables are compile-time constants, so lookups share no changing
 * state.
 */
#include "SaylarkCore/platform/TopLevelDomains.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace saylark::TopLevelDomains {

namespace {

// Both tables are sorted so they can be searched by bisection.
constexpr std::array<std::string_view, 284> kDomains = {
    "ac",    "ad",   "ae",      "aero",  "af",     "ag",   "ai",   "al", "am", "ao",  "app",    "aq",   "ar",
    "art",   "as",   "asia",    "at",    "au",     "aw",   "ax",   "az", "ba", "bb",  "bd",     "be",   "bf",
    "bg",    "bh",   "bi",      "biz",   "bj",     "blog", "bm",   "bn", "bo", "br",  "bs",     "bt",   "bv",
    "bw",    "by",   "bz",      "ca",    "cat",    "cc",   "cd",   "cf", "cg", "ch",  "ci",     "ck",   "cl",
    "cloud", "club", "cm",      "cn",    "co",     "com",  "coop", "cr", "cu", "cv",  "cw",     "cx",   "cy",
    "cz",    "de",   "design",  "dev",   "dj",     "dk",   "dm",   "do", "dz", "ec",  "edu",    "ee",   "eg",
    "email", "er",   "es",      "et",    "eu",     "fi",   "fj",   "fk", "fm", "fo",  "fr",     "ga",   "gb",
    "gd",    "ge",   "gf",      "gg",    "gh",     "gi",   "gl",   "gm", "gn", "gov", "gp",     "gq",   "gr",
    "gs",    "gt",   "gu",      "gw",    "gy",     "hk",   "hm",   "hn", "hr", "ht",  "hu",     "id",   "ie",
    "il",    "im",   "in",      "info",  "int",    "io",   "iq",   "ir", "is", "it",  "je",     "jm",   "jo",
    "jobs",  "jp",   "ke",      "kg",    "kh",     "ki",   "km",   "kn", "kp", "kr",  "kw",     "ky",   "kz",
    "la",    "lb",   "lc",      "li",    "lk",     "lr",   "ls",   "lt", "lu", "lv",  "ly",     "ma",   "mc",
    "md",    "me",   "mg",      "mh",    "mil",    "mk",   "ml",   "mm", "mn", "mo",  "mobi",   "mp",   "mq",
    "mr",    "ms",   "mt",      "mu",    "museum", "mv",   "mw",   "mx", "my", "mz",  "na",     "name", "nc",
    "ne",    "net",  "nf",      "ng",    "ni",     "nl",   "no",   "np", "nr", "nu",  "nz",     "om",   "online",
    "org",   "pa",   "page",    "pe",    "pf",     "pg",   "ph",   "pk", "pl", "pm",  "pn",     "pr",   "pro",
    "ps",    "pt",   "pw",      "py",    "qa",     "re",   "ro",   "rs", "ru", "rw",  "sa",     "sb",   "sc",
    "sd",    "se",   "sg",      "sh",    "shop",   "si",   "site", "sj", "sk", "sl",  "sm",     "sn",   "so",
    "sr",    "ss",   "st",      "store", "su",     "sv",   "sx",   "sy", "sz", "tc",  "td",     "tech", "tel",
    "tf",    "tg",   "th",      "tj",    "tk",     "tl",   "tm",   "tn", "to", "tr",  "travel", "tt",   "tv",
    "tw",    "tz",   "ua",      "ug",    "uk",     "us",   "uy",   "uz", "va", "vc",  "ve",     "vg",   "vi",
    "vn",    "vu",   "website", "wf",    "ws",     "xyz",  "ye",   "yt", "za", "zm",  "zw",
};

// Looked up independently of kDomains and not a subset of it: "go" is here but not there, so a
// match here does not mean that isKnown is true. A new entry has to go in at its sorted place, and
// the array size has to grow with it: a size set too large would leave empty entries at the end
// and break the order.
constexpr std::array<std::string_view, 30> kEverydayWords = {
    "am", "as", "at", "be", "by", "de", "do", "es", "eu", "go", "he", "id", "in", "is", "it",
    "la", "me", "mi", "mo", "my", "ne", "no", "pa", "se", "so", "st", "te", "to", "tu", "us",
};

// Takes the table as `auto` because the two arrays differ in size and so in type.
bool contains(const auto& table, std::string_view label) {
    // The longest entry, "website", has seven letters, so the limit turns away no entry and spares
    // copying long labels.
    if (label.empty() || label.size() > 16) return false;
    std::string lower(label);
    // The cast is needed because tolower is undefined for negative values, which a plain char from
    // a non-ASCII label can have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A shorter entry sorts before a longer one that it begins ("co", "com", "coop"), and only the
    // whole label matches: "comx" is not found.
    return std::binary_search(table.begin(), table.end(), std::string_view(lower));
}

}  // namespace

// The label comes without its dot: "COM" is found, ".com" is not.
bool isKnown(std::string_view label) { return contains(kDomains, label); }

bool isEverydayWord(std::string_view label) { return contains(kEverydayWords, label); }

}  // namespace saylark::TopLevelDomains
