#pragma once
// Every pattern and word list the data detector uses, in one place, compiled
// once per process on first use and only read afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <unicode/regex.h>

#include "SaylarkCore/platform/AlternativesByStart.hpp"

namespace saylark::DataDetectorPatterns {

struct Compiled {
    // Links written with a scheme: "https://…", "ftp://…", "mailto:…", "tel:…".
    std::unique_ptr<icu::RegexPattern> schemeLink;
    // E-mail addresses; group 1 is the top-level domain.
    std::unique_ptr<icu::RegexPattern> email;
    // "www." forms and bare domains with an optional port and path;
    // group 1 is the host, group 2 its top-level domain, group 3 the rest.
    std::unique_ptr<icu::RegexPattern> hostLink;
    // Dates and times in English, Spanish, Portuguese and French, each
    // match one piece ("tomorrow", "at 7pm"); neighbouring pieces are joined.
    // Written in lower case: match them against the lower-cased text. The
    // pieces that begin with a number and those that begin with a word are
    // two patterns, so each place is tried against its own half only, and
    // each is split by the character its forms begin with.
    std::unique_ptr<const AlternativesByStart> dateFromNumber;
    std::unique_ptr<const AlternativesByStart> dateFromWord;
    // Street addresses: number first (English and French order) and street
    // type first (Spanish and Portuguese order).
    std::unique_ptr<icu::RegexPattern> numberFirstStreet;
    std::unique_ptr<icu::RegexPattern> frenchStreet;
    std::unique_ptr<icu::RegexPattern> typeFirstStreet;
};

// The sources of the two date patterns, whole.
std::string dateFromNumberPattern();
std::string dateFromWordPattern();

// The compiled patterns, or nothing when one of them cannot be compiled (the
// detector then finds nothing at all rather than some kinds only).
const Compiled* compiled();

// What one lower-case word (letters only, no punctuation) can be to the
// patterns, as bits, used to skip the expensive patterns for texts that
// cannot match them.
enum WordRole : std::uint8_t {
    dateWord = 1 << 0,       // can anchor a date piece
    dateStartWord = 1 << 1,  // can begin a date piece
    streetWord = 1 << 2,
    schemeWord = 1 << 3,  // "mailto", "tel"
};
std::uint8_t rolesOf(std::u16string_view lowerWord);

}  // namespace saylark::DataDetectorPatterns
