#include "SaylarkCore/platform/AlternativesByStart.hpp"

#include <algorithm>
#include <map>

#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace saylark {

namespace RegexStarts {

namespace {

using View = std::u16string_view;
constexpr std::size_t npos = View::npos;

// The position after the class that opens at `at` ('['), nested classes
// included; npos when it does not close.
std::size_t classEnd(View p, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < p.size(); ++i) {
        if (p[i] == u'\\') {
            ++i;
        } else if (p[i] == u'[') {
            ++depth;
        } else if (p[i] == u']' && --depth == 0) {
            return i + 1;
        }
    }
    return npos;
}

// The position of the ')' that closes the group opening at `at` ('('), or
// npos.
std::size_t groupEnd(View p, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < p.size(); ++i) {
        if (p[i] == u'\\') {
            ++i;
        } else if (p[i] == u'[') {
            i = classEnd(p, i);
            if (i == npos) return npos;
            --i;
        } else if (p[i] == u'(') {
            ++depth;
        } else if (p[i] == u')' && --depth == 0) {
            return i;
        }
    }
    return npos;
}

// The '|'-separated parts of `p` outside groups and classes; nothing when
// its brackets do not balance.
std::optional<std::vector<View>> topLevelParts(View p) {
    std::vector<View> parts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == u'\\') {
            ++i;
        } else if (p[i] == u'[' || p[i] == u'(') {
            const std::size_t end = p[i] == u'[' ? classEnd(p, i) : groupEnd(p, i);
            if (end == npos) return std::nullopt;
            i = p[i] == u'[' ? end - 1 : end;
        } else if (p[i] == u'|') {
            parts.push_back(p.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    parts.push_back(p.substr(begin));
    return parts;
}

void addAlternatives(View p, std::vector<View>& out) {
    const auto parts = topLevelParts(p);
    if (!parts) {
        out.push_back(p);
        return;
    }
    for (const View part : *parts) {
        const bool wholeGroup = part.starts_with(u"(?:") && groupEnd(part, 0) == part.size() - 1;
        if (parts->size() > 1 || wholeGroup) {
            if (wholeGroup) addAlternatives(part.substr(3, part.size() - 4), out);
            else addAlternatives(part, out);
        } else {
            out.push_back(part);
        }
    }
}

// What the start of a piece of pattern can be.
struct Start {
    std::u16string units;  // what it can begin with, unless `any`
    bool any = false;      // it can begin with anything
    bool empty = false;    // it can match nothing at all
};

Start anything() { return Start{{}, true, false}; }

// The units of a plain class's body ("a-z", "ée"); nothing for negated
// classes and any escape but an escaped punctuation mark.
std::optional<std::u16string> classUnits(View body) {
    if (body.empty() || body.front() == u'^') return std::nullopt;
    std::u16string units;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char16_t c = body[i];
        if (c == u'[' || c == u'&') return std::nullopt;
        if (c == u'\\') {
            if (i + 1 >= body.size()) return std::nullopt;
            c = body[++i];
            const bool punctuation = (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
                                     (c >= u'{' && c <= u'~');
            if (!punctuation) return std::nullopt;
        }
        if (U16_IS_SURROGATE(c)) return std::nullopt;
        if (i + 2 < body.size() && body[i + 1] == u'-' && body[i + 2] != u'\\' && !U16_IS_SURROGATE(body[i + 2])) {
            for (char16_t r = c; r <= body[i + 2] && r >= c; ++r) units.push_back(r);
            i += 2;
            continue;
        }
        units.push_back(c);
    }
    return units;
}

Start sequenceStart(View p);

// The start of the alternation inside a group's parentheses.
Start groupStart(View inner) {
    const auto parts = topLevelParts(inner);
    if (!parts) return anything();
    Start out;
    for (const View part : *parts) {
        const Start s = sequenceStart(part);
        if (s.any) return anything();
        out.units += s.units;
        out.empty = out.empty || s.empty;
    }
    return out;
}

// Reads the quantifier at `at`, if any: gives whether it allows none of
// what it follows, and moves `at` past it.
bool allowsNone(View p, std::size_t& at) {
    if (at >= p.size()) return false;
    bool none = false;
    if (p[at] == u'?' || p[at] == u'*') {
        none = true;
        ++at;
    } else if (p[at] == u'+') {
        ++at;
    } else if (p[at] == u'{') {
        const std::size_t close = p.find(u'}', at);
        if (close == npos) return true;
        none = p[at + 1] == u'0' && (p[at + 2] == u',' || p[at + 2] == u'}');
        at = close + 1;
    } else {
        return false;
    }
    if (at < p.size() && (p[at] == u'?' || p[at] == u'+')) ++at;  // lazy or possessive
    return none;
}

// The start of a sequence of atoms: the units of its atoms up to and with
// the first that must match something.
Start sequenceStart(View p) {
    Start out;
    std::size_t at = 0;
    while (at < p.size()) {
        const char16_t c = p[at];
        Start atom;
        bool zeroWidth = false;
        if (c == u'\\') {
            if (at + 1 >= p.size()) return anything();
            const char16_t e = p[at + 1];
            at += 2;
            if (e == u'b' || e == u'B') {
                zeroWidth = true;
            } else if ((e >= u'a' && e <= u'z') || (e >= u'A' && e <= u'Z') || (e >= u'0' && e <= u'9')) {
                return anything();
            } else {
                atom.units.push_back(e);
            }
        } else if (c == u'[') {
            const std::size_t end = classEnd(p, at);
            if (end == npos) return anything();
            const auto units = classUnits(p.substr(at + 1, end - at - 2));
            if (!units) return anything();
            atom.units = *units;
            at = end;
        } else if (c == u'(') {
            const std::size_t end = groupEnd(p, at);
            if (end == npos) return anything();
            const View group = p.substr(at, end - at + 1);
            at = end + 1;
            if (group.starts_with(u"(?:")) {
                atom = groupStart(group.substr(3, group.size() - 4));
                if (atom.any) return anything();
            } else if (group.starts_with(u"(?=") || group.starts_with(u"(?!") || group.starts_with(u"(?<=") ||
                       group.starts_with(u"(?<!")) {
                zeroWidth = true;
            } else {
                return anything();
            }
        } else if (c == u'^' || c == u'$') {
            zeroWidth = true;
            ++at;
        } else if (c == u'.' || c == u'|' || c == u')' || c == u'?' || c == u'*' || c == u'+' || c == u'{') {
            return anything();
        } else {
            atom.units.push_back(c);
            at += U16_IS_LEAD(c) && at + 1 < p.size() && U16_IS_TRAIL(p[at + 1]) ? 2 : 1;
        }
        if (zeroWidth) {
            (void)allowsNone(p, at);  // a quantified assertion still consumes nothing
            continue;
        }
        out.units += atom.units;
        if (!(allowsNone(p, at) || atom.empty)) return out;
    }
    out.empty = true;
    return out;
}

}  // namespace

std::vector<std::u16string_view> alternatives(std::u16string_view pattern) {
    std::vector<View> out;
    addAlternatives(pattern, out);
    return out;
}

std::optional<std::u16string> firstUnits(std::u16string_view pattern) {
    Start s = sequenceStart(pattern);
    if (s.any || s.empty) return std::nullopt;
    std::sort(s.units.begin(), s.units.end());
    s.units.erase(std::unique(s.units.begin(), s.units.end()), s.units.end());
    return s.units;
}

}  // namespace RegexStarts

namespace {

std::unique_ptr<icu::RegexPattern> compilePattern(const std::u16string& pattern, uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
        icu::UnicodeString(pattern.data(), static_cast<int32_t>(pattern.size())), flags, where, status));
    return U_SUCCESS(status) ? std::move(p) : nullptr;
}

// Whether splitting could change what the pattern means: flags (case
// folding, free spacing, literal patterns), quoting, and any group but
// (?:...) and the look-arounds, such as capture groups (whose numbers
// splitting would change) or inline flags.
bool splitsUnsafely(std::u16string_view p, uint32_t flags) {
    if (flags != 0) return true;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == u'\\') {
            if (i + 1 < p.size() && (p[i + 1] == u'Q' || p[i + 1] == u'E')) return true;
            ++i;
        } else if (p[i] == u'(') {
            const std::u16string_view rest = p.substr(i);
            const bool plain = rest.starts_with(u"(?:") || rest.starts_with(u"(?=") || rest.starts_with(u"(?!") ||
                               rest.starts_with(u"(?<=") || rest.starts_with(u"(?<!");
            if (!plain) return true;
        }
    }
    return false;
}

// The alternatives whose start admits `unit` (any unit when none is given),
// as flags in the order of the alternatives.
std::vector<bool> choiceFor(const std::vector<std::optional<std::u16string>>& starts, std::optional<char16_t> unit) {
    std::vector<bool> chosen(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
        chosen[i] = !starts[i] || (unit && starts[i]->find(*unit) != std::u16string::npos);
    return chosen;
}

}  // namespace

std::unique_ptr<const AlternativesByStart> AlternativesByStart::compile(std::u16string_view pattern, uint32_t flags) {
    auto out = std::unique_ptr<AlternativesByStart>(new AlternativesByStart());
    if (splitsUnsafely(pattern, flags)) {
        auto whole = compilePattern(std::u16string(pattern), flags);
        if (!whole) return nullptr;
        out->otherUnits_ = whole.get();
        out->patterns_.push_back(std::move(whole));
        return out;
    }

    const auto parts = RegexStarts::alternatives(pattern);
    std::vector<std::optional<std::u16string>> starts;
    std::u16string allUnits;
    for (const auto part : parts) {
        starts.push_back(RegexStarts::firstUnits(part));
        if (starts.back()) allUnits += *starts.back();
    }
    std::sort(allUnits.begin(), allUnits.end());
    allUnits.erase(std::unique(allUnits.begin(), allUnits.end()), allUnits.end());

    // Each distinct choice of alternatives is compiled once, keeping their
    // order; a choice of none stays without a pattern.
    std::map<std::vector<bool>, const icu::RegexPattern*> byChoice;
    bool failed = false;
    const auto patternFor = [&](const std::vector<bool>& chosen) -> const icu::RegexPattern* {
        if (const auto it = byChoice.find(chosen); it != byChoice.end()) return it->second;
        std::u16string joined;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!chosen[i]) continue;
            if (!joined.empty()) joined += u'|';
            joined += u"(?:";
            joined += parts[i];
            joined += u')';
        }
        std::unique_ptr<icu::RegexPattern> compiled = joined.empty() ? nullptr : compilePattern(joined, flags);
        failed = failed || (!joined.empty() && !compiled);
        const icu::RegexPattern* made = compiled.get();
        if (compiled) out->patterns_.push_back(std::move(compiled));
        byChoice.emplace(chosen, made);
        return made;
    };
    for (const char16_t unit : allUnits) {
        if (const icu::RegexPattern* p = patternFor(choiceFor(starts, unit))) out->byUnit_.emplace_back(unit, p);
    }
    out->otherUnits_ = patternFor(choiceFor(starts, std::nullopt));
    if (failed) return nullptr;
    return out;
}

const icu::RegexPattern* AlternativesByStart::at(char16_t unit) const {
    const auto it = std::lower_bound(byUnit_.begin(), byUnit_.end(), unit,
                                     [](const auto& entry, char16_t u) { return entry.first < u; });
    return it != byUnit_.end() && it->first == unit ? it->second : otherUnits_;
}

}  // namespace saylark
