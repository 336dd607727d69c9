#include "SaylarkCore/platform/DataDetector.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "SaylarkCore/platform/DataDetectorMatchers.hpp"
#include "SaylarkCore/platform/DataDetectorPatterns.hpp"
#include "SaylarkCore/platform/PhoneNumbers.hpp"
#include "SaylarkCore/platform/TopLevelDomains.hpp"

namespace saylark {

namespace {

using Kind = DataDetector::Kind;
namespace Patterns = DataDetectorPatterns;

// Fewer digits than this in one stretch make no phone number in any region
// the matcher knows well enough to be trusted in running text.
constexpr int kMinPhoneDigits = 7;

// The text in UTF-16 for the patterns, with the UTF-8 byte offset of every
// UTF-16 position so matches can be reported in bytes of the original.
struct Utf16Text {
    icu::UnicodeString text;
    std::vector<uint32_t> byteOffset;  // size text.length() + 1

    // Written straight into the string's buffer: no text has more UTF-16
    // units than UTF-8 bytes.
    explicit Utf16Text(std::string_view utf8) {
        const auto length = static_cast<int32_t>(utf8.size());
        byteOffset.resize(utf8.size() + 1);
        char16_t* units = text.getBuffer(std::max<int32_t>(length, 1));
        if (units == nullptr) {
            byteOffset.assign(1, 0);
            return;
        }
        const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
        int32_t i = 0, n = 0;
        while (i < length) {
            const int32_t start = i;
            UChar32 c;
            U8_NEXT(s, i, length, c);
            if (c < 0) c = 0xFFFD;  // invalid sequence: one replacement character
            if (U_IS_BMP(c)) {
                byteOffset[n] = static_cast<uint32_t>(start);
                units[n++] = static_cast<char16_t>(c);
            } else {
                byteOffset[n] = byteOffset[n + 1] = static_cast<uint32_t>(start);
                units[n++] = U16_LEAD(c);
                units[n++] = U16_TRAIL(c);
            }
        }
        text.releaseBuffer(n);
        byteOffset[n] = static_cast<uint32_t>(utf8.size());
        byteOffset.resize(static_cast<std::size_t>(n) + 1);
    }
};

// A run of letters or of digits: where it begins (a UTF-16 position), and
// whether it can anchor a date (a number or a word of dateWords) and begin
// one (a number or a word of dateStartWords).
struct Token {
    int32_t start = 0;
    bool dateAnchor = false;
    bool dateStart = false;
};

// Cheap facts about a text that tell which patterns can match at all.
struct Traits {
    int digits = 0;
    // The stretches of digits and the punctuation phone numbers are written
    // with that hold at least kMinPhoneDigits digits ("(415) 555-2671" has
    // 10), as UTF-16 positions from their first digit to after their last.
    std::vector<std::pair<int32_t, int32_t>> phoneStretches;
    std::vector<int32_t> letterAfterDot;  // where the "c" of ".c" as in "example.com" stands
    bool at = false;                      // '@' of an e-mail address
    bool schemeMark = false;              // "://", "mailto", "tel"
    bool streetWord = false;
    std::vector<Token> tokens;  // in text order
    // The text with every character lower-cased where that keeps its length,
    // so positions in it are positions in the text.
    icu::UnicodeString lower;
    bool anyDateAnchor = false;
};

bool isAsciiLetter(UChar32 c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// A decimal digit of any script, as \d means.
bool isDigit(UChar32 c) { return c < 0x80 ? (c >= '0' && c <= '9') : u_isdigit(c); }

bool isPhonePunctuation(UChar32 c) {
    return c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '+' || c == '/' || c == 0xA0 ||
           c == 0x2010 || c == 0x2011 || c == 0x2012 || c == 0x2013 || c == 0x202F;
}

// The code point at `i` of UTF-16 text that has no code point starting
// before `i` and ending after it: a surrogate pair read whole, a lone
// surrogate as itself.
UChar32 codePointAt(const char16_t* units, int32_t length, int32_t i) {
    const UChar32 c = units[i];
    if (U16_IS_LEAD(c) && i + 1 < length && U16_IS_TRAIL(units[i + 1])) return U16_GET_SUPPLEMENTARY(c, units[i + 1]);
    return c;
}

// Reads a text's traits in one pass, writing its lower-cased form as it goes.
class TraitsReader {
public:
    TraitsReader(const icu::UnicodeString& text, Traits& out) : t_(out), n_(text.length()), in_(text.getBuffer()) {
        low_ = t_.lower.getBuffer(std::max<int32_t>(n_, 1));
        if (low_ == nullptr || (in_ == nullptr && n_ > 0)) throw std::bad_alloc();
    }

    void read() {
        for (int32_t i = 0; i < n_;) {
            const UChar32 c = codePointAt(in_, n_, i);
            const int32_t next = i + U16_LENGTH(c);
            if (c < 0x80 ? isAsciiLetter(c) : u_isalpha(c)) {
                letter(c, i);
            } else if (isDigit(c)) {
                write(c, i);
                beginRun(Run::digits, i);
                ++t_.digits;
                if (phoneDigits_++ == 0) phoneBegin_ = i;
                phoneEnd_ = next;
            } else {
                write(c, i);
                endRun(i);
                if (!isPhonePunctuation(c)) endPhone();
                if (c == '@') t_.at = true;
                else if (c == '.' && next < n_ && u_isalpha(codePointAt(in_, n_, next)))
                    t_.letterAfterDot.push_back(next);
                else if (c == ':' && next + 1 < n_ && in_[next] == '/' && in_[next + 1] == '/') t_.schemeMark = true;
            }
            i = next;
        }
        endRun(n_);
        endPhone();
        t_.lower.releaseBuffer(n_);
    }

private:
    enum class Run { none, letters, digits };

    void write(UChar32 c, int32_t at) {
        if (U_IS_BMP(c)) {
            low_[at] = static_cast<char16_t>(c);
        } else {
            low_[at] = U16_LEAD(c);
            low_[at + 1] = U16_TRAIL(c);
        }
    }

    // The word is the run's letters lower-cased, which the lower-cased text
    // holds unless a letter's lower case has another length than the letter.
    void letter(UChar32 c, int32_t at) {
        beginRun(Run::letters, at);
        if (phoneDigits_ > 0) endPhone();
        const UChar32 lower = c < 0x80 ? (c | 0x20) : u_tolower(c);
        if (U16_LENGTH(lower) == U16_LENGTH(c)) {
            write(lower, at);
            if (oddWord_) appendTo(oddWord_, lower);
            return;
        }
        write(c, at);
        // (No letter of the Unicode data in use today has such a lower case.)
        if (!oddWord_) oddWord_.emplace(low_ + runStart_, static_cast<std::size_t>(at - runStart_));
        appendTo(oddWord_, lower);
    }

    static void appendTo(std::optional<std::u16string>& word, UChar32 c) {
        if (U_IS_BMP(c)) {
            word->push_back(static_cast<char16_t>(c));
        } else {
            word->push_back(U16_LEAD(c));
            word->push_back(U16_TRAIL(c));
        }
    }

    void beginRun(Run kind, int32_t at) {
        if (run_ == kind) return;
        endRun(at);
        run_ = kind;
        runStart_ = at;
        const bool digits = kind == Run::digits;
        t_.tokens.push_back({at, digits, digits});
        if (digits) t_.anyDateAnchor = true;
    }

    void endRun(int32_t at) {
        if (run_ == Run::letters) {
            const std::u16string_view word =
                oddWord_ ? std::u16string_view(*oddWord_)
                         : std::u16string_view(low_ + runStart_, static_cast<std::size_t>(at - runStart_));
            const std::uint8_t roles = Patterns::rolesOf(word);
            const bool dateWord = (roles & Patterns::dateWord) != 0;
            t_.tokens.back().dateAnchor = dateWord;
            t_.tokens.back().dateStart = (roles & Patterns::dateStartWord) != 0;
            t_.anyDateAnchor = t_.anyDateAnchor || dateWord;
            t_.streetWord = t_.streetWord || (roles & Patterns::streetWord) != 0;
            // "mailto" and "tel" make a link only with the colon.
            t_.schemeMark = t_.schemeMark || ((roles & Patterns::schemeWord) != 0 && at < n_ && in_[at] == u':');
            oddWord_.reset();
        }
        run_ = Run::none;
    }

    // Notes the current stretch of digits when it has enough of them.
    void endPhone() {
        if (phoneDigits_ >= kMinPhoneDigits) t_.phoneStretches.emplace_back(phoneBegin_, phoneEnd_);
        phoneDigits_ = 0;
    }

    Traits& t_;
    const int32_t n_;
    const char16_t* in_;
    char16_t* low_ = nullptr;
    Run run_ = Run::none;
    int32_t runStart_ = 0;
    std::optional<std::u16string> oddWord_;  // the word, where it differs from the lower-cased text
    int phoneDigits_ = 0;
    int32_t phoneBegin_ = 0, phoneEnd_ = 0;
};

Traits traitsOf(const icu::UnicodeString& s) {
    Traits t;
    TraitsReader(s, t).read();
    return t;
}

// A date piece starts at a run of letters or digits no more than this many
// runs before its number or date word ("antes de las 7", "el próximo lunes").
constexpr std::size_t kDateLeadRuns = 4;

// One candidate match, in UTF-8 bytes, before overlaps are settled.
struct Candidate {
    Kind kind;
    std::size_t begin;
    std::size_t end;
    std::string url;
    int32_t begin16 = 0;  // the same span in UTF-16 positions
    int32_t end16 = 0;
};

// Lower numbers win when two candidates share characters.
int rank(Kind k) {
    switch (k) {
    case Kind::link: return 0;
    case Kind::address: return 1;
    case Kind::phoneNumber: return 2;
    case Kind::date: return 3;
    }
    return 4;
}

// Calls f(matcher) for every match of `pattern` in `s`.
template <class F>
void forEachMatch(const icu::RegexPattern& pattern, const icu::UnicodeString& s, F&& f) {
    icu::RegexMatcher* m = DataDetectorMatchers::matcher(pattern, s);
    if (m == nullptr) return;
    UErrorCode status = U_ZERO_ERROR;
    while (m->find(status) && U_SUCCESS(status)) f(*m);
}

// Sorts the candidates strongest first (by rank, then offset) and keeps each
// that overlaps none kept before it.
std::vector<Candidate> strongest(std::vector<Candidate> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return rank(a.kind) != rank(b.kind) ? rank(a.kind) < rank(b.kind) : a.begin < b.begin;
    });
    std::vector<Candidate> kept;
    for (auto& c : candidates) {
        if (c.end <= c.begin) continue;
        const bool overlaps = std::any_of(kept.begin(), kept.end(),
                                          [&](const Candidate& k) { return c.begin < k.end && k.begin < c.end; });
        if (!overlaps) kept.push_back(std::move(c));
    }
    return kept;
}

std::string toUtf8(const icu::UnicodeString& s, int32_t begin, int32_t end) {
    std::string out;
    s.tempSubStringBetween(begin, end).toUTF8String(out);
    return out;
}

// Characters that end a sentence rather than a link: "see example.com/a."
bool isTrailingPunctuation(char16_t c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'' || c == '"' || c == u'…' ||
           c == u'»' || c == '*';
}

// The end of a link once trailing punctuation and unbalanced closing
// brackets are left out.
int32_t trimLinkEnd(const icu::UnicodeString& s, int32_t begin, int32_t end) {
    while (end > begin) {
        const char16_t c = s[end - 1];
        if (isTrailingPunctuation(c)) {
            --end;
            continue;
        }
        const char16_t open = c == ')' ? '(' : c == ']' ? '[' : c == '}' ? '{' : 0;
        if (open == 0) break;
        int balance = 0;
        for (int32_t i = begin; i < end; ++i) balance += (s[i] == open) - (s[i] == c);
        if (balance >= 0) break;
        --end;
    }
    return end;
}

bool isAllLower(const icu::UnicodeString& s) {
    for (int32_t i = 0; i < s.length(); ++i)
        if (u_isupper(s[i])) return false;
    return true;
}

bool isAllUpper(const icu::UnicodeString& s) {
    for (int32_t i = 0; i < s.length(); ++i)
        if (u_islower(s[i])) return false;
    return true;
}

class Scanner {
public:
    Scanner(std::string_view utf8, const Patterns::Compiled& patterns, const std::string& region)
        : utf8_(utf8), u16_(utf8), patterns_(patterns), region_(region), traits_(traitsOf(u16_.text)) {}

    std::vector<DataDetector::Match> run() {
        if (traits_.schemeMark) findSchemeLinks();
        if (traits_.at) findEmails();
        if (mayHoldHostLink()) findHostLinks();
        if (traits_.digits > 0 && traits_.streetWord) findAddresses();
        if (mayHoldPhoneNumber()) findPhoneNumbers();
        if (traits_.anyDateAnchor) findDates();
        return settle();
    }

private:
    void add(Kind kind, int32_t begin16, int32_t end16, std::string url = {}) {
        candidates_.push_back({kind, u16_.byteOffset[begin16], u16_.byteOffset[end16], std::move(url), begin16, end16});
    }

    // A phone number that shares characters with a link or an address found
    // so far loses to it, and every phone number lies in a stretch of
    // kMinPhoneDigits digits: so one can be kept only where such a stretch
    // has a digit outside what the links and addresses will keep.
    bool mayHoldPhoneNumber() const {
        if (traits_.phoneStretches.empty()) return false;
        if (candidates_.empty()) return true;
        const std::vector<Candidate> kept = strongest(candidates_);
        auto taken = [&](int32_t at) {
            return std::any_of(kept.begin(), kept.end(),
                               [&](const Candidate& k) { return k.begin16 <= at && at < k.end16; });
        };
        for (const auto& [begin, end] : traits_.phoneStretches) {
            for (int32_t at = begin; at < end;) {
                const UChar32 c = s().char32At(at);
                if (isDigit(c) && !taken(at)) return true;
                at += U16_LENGTH(c);
            }
        }
        return false;
    }

    const icu::UnicodeString& s() const { return u16_.text; }

    // A host link ends in a known top-level domain: a whole run of 2 to 63
    // letters right after a dot (the pattern's \p{L}{2,63} may not be
    // followed by a letter). A text with no such run holds none.
    bool mayHoldHostLink() const {
        const int32_t n = s().length();
        for (const int32_t begin : traits_.letterAfterDot) {
            int32_t end = begin;
            int letters = 0;
            while (end < n && letters <= 63) {
                const UChar32 c = s().char32At(end);
                if (!u_isalpha(c)) break;
                end += U16_LENGTH(c);
                ++letters;
            }
            if (letters >= 2 && letters <= 63 && TopLevelDomains::isKnown(toUtf8(s(), begin, end))) return true;
        }
        return false;
    }

    void findSchemeLinks() {
        forEachMatch(*patterns_.schemeLink, s(), [&](icu::RegexMatcher& m) {
            UErrorCode st = U_ZERO_ERROR;
            const int32_t begin = m.start(st);
            const int32_t end = trimLinkEnd(s(), begin, m.end(st));
            // Something must be left after "scheme://".
            const int32_t sep = s().indexOf(u"://", 3, begin);
            if (sep >= 0 && sep < end && sep + 3 >= end) return;
            // Schemes are case-insensitive; the URL carries the usual lower case.
            std::string url = toUtf8(s(), begin, end);
            for (char& c : url) {
                if (c == ':') break;
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            add(Kind::link, begin, end, std::move(url));
        });
    }

    void findEmails() {
        forEachMatch(*patterns_.email, s(), [&](icu::RegexMatcher& m) {
            UErrorCode st = U_ZERO_ERROR;
            icu::UnicodeString tld = m.group(1, st);
            std::string tld8;
            tld.toUTF8String(tld8);
            if (!TopLevelDomains::isKnown(tld8)) return;
            const int32_t begin = m.start(st);
            const int32_t end = m.end(st);
            add(Kind::link, begin, end, "mailto:" + toUtf8(s(), begin, end));
        });
    }

    void findHostLinks() {
        forEachMatch(*patterns_.hostLink, s(), [&](icu::RegexMatcher& m) {
            UErrorCode st = U_ZERO_ERROR;
            const icu::UnicodeString host = m.group(1, st);
            const icu::UnicodeString tld = m.group(2, st);
            std::string tld8;
            tld.toUTF8String(tld8);
            if (!TopLevelDomains::isKnown(tld8)) return;
            const int32_t begin = m.start(st);
            const int32_t end = trimLinkEnd(s(), begin, m.end(st));
            const bool hasRest = end > m.end(1, st);
            if (!host.startsWith(u"www.") && !host.startsWith(u"WWW.")) {
                // A bare domain: "end.The" is a missing space, and so is
                // "yes.it" unless more of a web address follows.
                if (!isAllLower(tld) && !isAllUpper(tld)) return;
                const bool threeLabels = host.indexOf(u'.') != host.lastIndexOf(u'.');
                if (TopLevelDomains::isEverydayWord(tld8) && !hasRest && !threeLabels) return;
            }
            add(Kind::link, begin, end, "http://" + toUtf8(s(), begin, end));
        });
    }

    void findAddresses() {
        for (const auto* p : {&patterns_.numberFirstStreet, &patterns_.frenchStreet, &patterns_.typeFirstStreet}) {
            forEachMatch(**p, s(), [&](icu::RegexMatcher& m) {
                UErrorCode st = U_ZERO_ERROR;
                add(Kind::address, m.start(st), m.end(st));
            });
        }
    }

    void findPhoneNumbers() {
        for (const auto& found : PhoneNumbers::findIn(std::string(utf8_), region_, /*maxTries=*/64))
            candidates_.push_back({Kind::phoneNumber, found.start, found.start + found.length, {}, 0, 0});
    }

    // Every date piece begins where a number or a date start word begins, a
    // few runs before its anchor, so the pattern is tried at those places
    // only rather than at every character, and there only with the forms
    // that can begin with the character found there.
    void findDates() {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString& lower = traits_.lower;
        std::vector<std::pair<const icu::RegexPattern*, icu::RegexMatcher*>> matchers;  // made for this text
        auto matcherAt = [&](int32_t start) -> icu::RegexMatcher* {
            const AlternativesByStart& forms =
                u_isdigit(lower.char32At(start)) ? *patterns_.dateFromNumber : *patterns_.dateFromWord;
            const icu::RegexPattern* pattern = forms.at(lower[start]);
            if (pattern == nullptr) return nullptr;
            for (const auto& [p, m] : matchers)
                if (p == pattern) return m;
            icu::RegexMatcher* m = DataDetectorMatchers::matcher(*pattern, lower);
            matchers.emplace_back(pattern, m);
            return m;
        };
        const auto& tokens = traits_.tokens;
        std::vector<bool> tryAt(tokens.size(), false);
        for (std::size_t a = 0; a < tokens.size(); ++a) {
            if (!tokens[a].dateAnchor) continue;
            for (std::size_t k = a >= kDateLeadRuns ? a - kDateLeadRuns : 0; k <= a; ++k)
                tryAt[k] = tryAt[k] || tokens[k].dateStart;
        }
        int32_t matchedUpTo = 0;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const int32_t start = tokens[k].start;
            if (!tryAt[k] || start < matchedUpTo) continue;
            icu::RegexMatcher* m = matcherAt(start);
            if (m == nullptr) continue;
            if (!m->lookingAt(start, status) || U_FAILURE(status)) {
                status = U_ZERO_ERROR;
                continue;
            }
            const int32_t begin = m->start(status);
            const int32_t end = m->end(status);
            matchedUpTo = end;
            if (isFalseDate(begin, end)) continue;
            add(Kind::date, begin, end);
        }
    }

    // "24/7" reads as a day and a month but means "always"; "may" and "mar"
    // written in lower case are the verb and the Spanish sea ("you may 2…"),
    // while "May 2" and "Mar 3" are dates.
    bool isFalseDate(int32_t begin, int32_t end) const {
        const icu::UnicodeString piece = s().tempSubStringBetween(begin, end);
        if (piece == u"24/7") return true;
        for (const char16_t* word : {u"may", u"mar"}) {
            for (int32_t at = piece.indexOf(word); at >= 0; at = piece.indexOf(word, at + 1)) {
                const bool startsWord = at == 0 || !u_isalpha(piece.char32At(at - 1));
                const bool endsWord = at + 3 >= piece.length() || !u_isalpha(piece.char32At(at + 3));
                if (startsWord && endsWord) return true;
            }
        }
        return false;
    }

    // Keeps the strongest of overlapping candidates, joins neighbouring date
    // pieces ("tomorrow" + "at 7pm") and orders the result by offset.
    std::vector<DataDetector::Match> settle() {
        std::vector<Candidate> kept = strongest(std::move(candidates_));
        std::sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.begin < b.begin; });

        std::vector<DataDetector::Match> out;
        for (auto& c : kept) {
            if (c.kind == Kind::date && !out.empty() && out.back().kind == Kind::date &&
                joinsDates(out.back().offset + out.back().length, c.begin)) {
                out.back().length = c.end - out.back().offset;
                out.back().text = std::string(utf8_.substr(out.back().offset, out.back().length));
                continue;
            }
            out.push_back({c.kind, c.begin, c.end - c.begin, std::string(utf8_.substr(c.begin, c.end - c.begin)),
                           std::move(c.url)});
        }
        return out;
    }

    // True when the text between two date pieces only links them.
    bool joinsDates(std::size_t gapBegin, std::size_t gapEnd) const {
        std::string_view gap = utf8_.substr(gapBegin, gapEnd - gapBegin);
        auto isSpace = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
        while (!gap.empty() && isSpace(gap.front())) gap.remove_prefix(1);
        while (!gap.empty() && isSpace(gap.back())) gap.remove_suffix(1);
        static constexpr std::string_view kLinks[] = {"",   "at", "on", "the", "à",  "a",  "às",
                                                      "as", "el", "le", "de",  "em", "no", "na"};
        return std::find(std::begin(kLinks), std::end(kLinks), gap) != std::end(kLinks);
    }

    std::string_view utf8_;
    Utf16Text u16_;
    const Patterns::Compiled& patterns_;
    const std::string& region_;
    Traits traits_;
    std::vector<Candidate> candidates_;
};

}  // namespace

DataDetector::DataDetector(std::string region) : region_(std::move(region)) {}

std::string DataDetector::defaultRegion() {
    const char* country = icu::Locale::getDefault().getCountry();
    return country != nullptr && country[0] != '\0' ? std::string(country) : std::string("US");
}

const DataDetector* DataDetector::shared() {
    static const DataDetector detector(defaultRegion());
    return Patterns::compiled() != nullptr ? &detector : nullptr;
}

std::vector<DataDetector::Match> DataDetector::matches(std::string_view text) const {
    const Patterns::Compiled* patterns = Patterns::compiled();
    if (patterns == nullptr || text.empty()) return {};
    return Scanner(text, *patterns, region_).run();
}

}  // namespace saylark
