#pragma once
// A regular expression that is one long alternation, split by the character
// its alternatives can begin with: matching at a place then tries only the
// alternatives that can begin with the character found there, in their
// order, which gives the very match the whole alternation gives (an
// alternative that cannot begin there cannot match there), for much less
// work than walking every alternative. Made once and only read afterwards,
// so any number of threads may use one at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/regex.h>

namespace saylark {

class AlternativesByStart {
public:
    // The alternation `pattern` (ICU syntax), compiled with `flags`, or
    // nothing when a part cannot be compiled. A pattern that cannot be split
    // safely (capture groups, case-insensitive matching) is kept whole.
    static std::unique_ptr<const AlternativesByStart> compile(std::u16string_view pattern, uint32_t flags);

    // The pattern of the alternatives that can match at a place where the
    // text's UTF-16 unit is `unit`; nothing when none can.
    const icu::RegexPattern* at(char16_t unit) const;

    // How many patterns the alternation was split into.
    std::size_t patternCount() const { return patterns_.size(); }

private:
    std::vector<std::unique_ptr<icu::RegexPattern>> patterns_;
    std::vector<std::pair<char16_t, const icu::RegexPattern*>> byUnit_;  // sorted by unit
    const icu::RegexPattern* otherUnits_ = nullptr;  // the alternatives that can begin with anything
};

namespace RegexStarts {

// The alternatives of `pattern` in order, with groups that are whole
// alternatives opened up: "(?:a|(?:b|c))|d" gives "a", "b", "c", "d".
std::vector<std::u16string_view> alternatives(std::u16string_view pattern);

// The UTF-16 units a match of `pattern` can begin with (a character outside
// the BMP by its lead surrogate), in order, or nothing when it could begin with
// anything as far as this reading can tell: it understands literal
// characters, plain classes, groups, alternation, quantifiers and
// zero-width assertions, and takes everything else for "anything".
std::optional<std::u16string> firstUnits(std::u16string_view pattern);

}  // namespace RegexStarts

}  // namespace saylark
