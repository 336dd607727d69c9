#pragma once
// The top-level domains a link without a scheme may end in.

#include <string_view>

namespace saylark::TopLevelDomains {

// True when `label` (any letter case) is a delegated top-level domain of the
// table: the common generic ones and every two-letter country code in use.
bool isKnown(std::string_view label);

// True for the two-letter country codes that are also everyday words in the
// four languages the detector reads ("it", "me", "no", "so", "de", "la", ...).
// A bare domain ending in one of them is taken only with more evidence, since
// "yes.it" or "ok.so" is far more often a missing space than a web address.
bool isEverydayWord(std::string_view label);

}  // namespace saylark::TopLevelDomains
