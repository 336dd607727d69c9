// Coordinates and label of a shared-location card (a vCard whose URL line
// points at a map: "…?ll=48.85\,2.35&q=Place+Name").

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "SaylarkCore/extract/AttachmentPlaces.hpp"
#include "SaylarkCore/platform/RegularFile.hpp"

namespace saylark::Extractor {

namespace {

// A pattern that failed to compile is held as null, and firstMatch treats that as no match.
struct CardPatterns {
    std::unique_ptr<icu::RegexPattern> coordinates;
    std::unique_ptr<icu::RegexPattern> label;
    std::unique_ptr<icu::RegexPattern> startsWithNumber;
};

std::unique_ptr<icu::RegexPattern> compileCaseSensitive(const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::RegexPattern> p(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, where, status));
    return U_SUCCESS(status) ? std::move(p) : nullptr;
}

const CardPatterns& cardPatterns() {
    // Compiled once, on the first call, and shared from then on. The patterns are only read, and
    // each search makes its own matcher.
    static const CardPatterns patterns{
        compileCaseSensitive(R"((?:ll=|q=|geo:)(-?\d{1,3}\.\d+),\s?(-?\d{1,3}\.\d+))"),
        compileCaseSensitive(R"([?&]q=([^&\r\n]+))"),
        compileCaseSensitive(R"(^-?\d)"),
    };
    return patterns;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is never itself replaced and
    // the loop ends. `from` must not be empty.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// The first match of `pattern` in `text`, as UTF-8; nothing without one.
std::optional<std::string> firstMatch(const icu::RegexPattern* pattern, const icu::UnicodeString& text) {
    if (pattern == nullptr) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(text, status));
    // The status is tested before the matcher is used, and again after find, which can fail while
    // running.
    if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) return std::nullopt;
    std::string out;
    m->group(status).toUTF8String(out);
    return U_SUCCESS(status) ? std::optional(out) : std::nullopt;
}

bool isNumberChar(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// The longest runs of "-0123456789." that read whole as a number, in order.
std::vector<double> numbersIn(std::string_view s) {
    std::vector<double> out;
    for (std::size_t i = 0; i < s.size();) {
        if (!isNumberChar(s[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && isNumberChar(s[j])) ++j;
        double value = 0;
        const auto [end, ec] = std::from_chars(s.data() + i, s.data() + j, value);
        // The whole run has to be consumed: "1-2" parses as 1 but stops at the second "-", so the
        // run is dropped rather than cut short.
        if (ec == std::errc() && end == s.data() + j) out.push_back(value);
        i = j;
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%C3%A9" → "é"; nothing when a "%" is not followed by two hex digits or
// the decoded bytes are no valid UTF-8.
std::optional<std::string> percentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // An escape cut off by the end of the text yields -1 here and fails the whole decoding.
        const int hi = i + 1 < s.size() ? hexValue(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // Invalid UTF-8 comes back from ICU with replacement characters.
    std::string back;
    icu::UnicodeString::fromUTF8(out).toUTF8String(back);
    if (back != out) return std::nullopt;
    return out;
}

// For "?ll=48.85,2.35&q=Place+Name" the match is "&q=Place+Name", which becomes "Place Name". The
// value ends at the next "&" or line end.
std::optional<std::string> labelIn(const icu::UnicodeString& text) {
    const auto& patterns = cardPatterns();
    auto match = firstMatch(patterns.label.get(), text);
    if (!match) return std::nullopt;
    std::string label = *match;
    // The match is the whole matched text, not the captured group, so the parameter's prefix has
    // to be removed.
    replaceAll(label, "?q=", "");
    replaceAll(label, "&q=", "");
    // Done before percent decoding, so that a plus sign written as "%2B" survives as a plus
    // instead of turning into a space.
    replaceAll(label, "+", " ");
    // If decoding fails, the label is kept with its percent signs as they stand.
    if (auto decoded = percentDecoded(label)) label = std::move(*decoded);
    // The q parameter can also carry the coordinates themselves, as in "q=48.85,2.35"; text
    // starting with a digit, or a minus and a digit, is not taken as a label.
    if (firstMatch(patterns.startsWithNumber.get(), icu::UnicodeString::fromUTF8(label))) return std::nullopt;
    return label;
}

}  // namespace

std::optional<Place> locationCardCoordinates(std::string_view cardText) {
    std::string unescaped(cardText);
    // The escapes are undone before matching, because the coordinate pattern accepts only an
    // optional space after the comma: "48.85\,2.35" would not match until it reads "48.85,2.35".
    replaceAll(unescaped, "\\,", ",");
    replaceAll(unescaped, "\\:", ":");
    replaceAll(unescaped, "\\;", ";");
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(unescaped);

    const auto match = firstMatch(cardPatterns().coordinates.get(), text);
    if (!match) return std::nullopt;
    // The match still carries its prefix, such as "ll=" or "geo:". None of those characters
    // belongs to a number, so "ll=48.85,2.35" gives 48.85 and 2.35.
    const auto numbers = numbersIn(*match);
    if (numbers.size() < 2) return std::nullopt;
    const double latitude = numbers[0];
    const double longitude = numbers[1];
    // The pattern admits up to three digits before the point, so a value like 95.0 can arrive as a
    // latitude and is refused here. Exactly 90 and 180 are accepted. Only the first match is
    // tried.
    if (!(std::abs(latitude) <= 90) || !(std::abs(longitude) <= 180)) return std::nullopt;

    Place place;
    place.latitude = latitude;
    place.longitude = longitude;
    // The label is optional; a place without one is still returned.
    place.label = labelIn(text);
    place.source = PlaceSource::sharedLocation;
    return place;
}

std::optional<Place> locationCardCoordinatesAtPath(const std::string& path) {
    // Only the start of the file is read, up to the limit, so coordinates beyond it are not found.
    const auto text = RegularFile::readPrefix(path, kLocationCardReadLimit);
    if (!text) return std::nullopt;
    return locationCardCoordinates(*text);
}

}  // namespace saylark::Extractor
