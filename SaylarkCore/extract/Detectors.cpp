#include "SaylarkCore/extract/Detectors.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <tbb/parallel_for.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unicode/unistr.h>

#include "SaylarkCore/platform/DataDetectorMatchers.hpp"

namespace saylark::Detectors {

namespace {

// The URL's scheme: the text before its first ':' (our detector writes
// schemes in lower case).
std::string_view schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    return colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
}

// The money pattern needs a decimal digit (of any script, as \d means) and
// either a currency sign or one of its words, which it matches in any case:
// so a text without a digit, or one with no sign, none of the words in
// ASCII letters of either case and no character that case folding could
// turn into such letters (a Kelvin sign, a long s, a ligature, an
// upper-case letter outside ASCII), holds no money.
bool mayHoldMoney(std::string_view text) {
    static constexpr std::string_view kWords[] = {"dollars", "bucks", "usd", "eur", "pesos"};
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    bool digit = false;
    bool signOrFolding = false;
    for (int32_t i = 0; i < length && !(digit && signOrFolding);) {
        if (s[i] < 0x80) {
            digit = digit || (s[i] >= '0' && s[i] <= '9');
            signOrFolding = signOrFolding || s[i] == '$';
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) continue;
        digit = digit || u_isdigit(c);
        signOrFolding = signOrFolding || c == 0x20AC || c == 0xA3 || c == 0xA5 ||
                        u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_CASEFOLDED);
    }
    if (!digit) return false;
    if (signOrFolding) return true;
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

bool holdsMoney(std::string_view text) {
    const icu::RegexPattern* pattern = moneyPattern();
    if (pattern == nullptr || !mayHoldMoney(text)) return false;
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    icu::RegexMatcher* m = DataDetectorMatchers::matcher(*pattern, s);
    if (m == nullptr) return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool found = m->find(status);
    return U_SUCCESS(status) && found;
}

void addDataDetectorFindings(std::string_view text, Findings& out) {
    const DataDetector* detector = dataDetector();
    if (detector == nullptr) return;
    for (auto& match : detector->matches(text)) {
        switch (match.kind) {
        case DataDetector::Kind::address:
            out.flags.insert(MessageFlags::address);
            if (!out.address) out.address = std::move(match.text);
            break;
        case DataDetector::Kind::link: {
            if (match.url.empty()) break;
            const auto scheme = schemeOf(match.url);
            if (scheme == "mailto") {
                out.flags.insert(MessageFlags::email);
            } else if (scheme == "tel") {
                out.flags.insert(MessageFlags::phone);
            } else {
                out.flags.insert(MessageFlags::link);
                out.links.push_back(std::move(match.url));
            }
            break;
        }
        case DataDetector::Kind::phoneNumber: out.flags.insert(MessageFlags::phone); break;
        case DataDetector::Kind::date: out.flags.insert(MessageFlags::date); break;
        }
    }
}

}  // namespace

const DataDetector* dataDetector() { return DataDetector::shared(); }

const icu::RegexPattern* moneyPattern() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where;
        std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(
                R"((?:[$€£¥]\s?\d[\d,]*(?:\.\d{1,2})?)|(?:\b\d[\d,]*(?:\.\d{1,2})?\s?(?:dollars|bucks|usd|eur|euros|pesos)\b))"),
            UREGEX_CASE_INSENSITIVE, where, status));
        return U_SUCCESS(status) ? std::move(p) : nullptr;
    }();
    return pattern.get();
}

Findings scanText(std::string_view text) {
    Findings out;
    if (text.empty()) return out;
    addDataDetectorFindings(text, out);
    if (holdsMoney(text)) out.flags.insert(MessageFlags::money);
    if (text.find('?') != std::string_view::npos) out.flags.insert(MessageFlags::question);
    return out;
}

void scanChunk(std::size_t chunk, std::span<const std::string_view> texts, std::span<Findings> results) {
    const std::size_t n = std::min(texts.size(), results.size());
    const std::size_t begin = chunk * kChunkSize;
    const std::size_t end = std::min(begin + kChunkSize, n);
    for (std::size_t i = begin; i < end; ++i) results[i] = scanText(texts[i]);
}

void apply(Findings&& findings, Message& m) {
    m.flags = findings.flags;
    m.links = std::move(findings.links);
    if (findings.address) {
        Place place;
        place.label = std::move(findings.address);
        place.source = PlaceSource::address;
        m.place = std::move(place);
    }
}

void annotate(std::vector<Message>& messages) {
    const std::size_t n = messages.size();
    if (n == 0) return;
    // The messages are not changed while the chunks run, so views of their
    // texts serve as the copy the workers read.
    std::vector<std::string_view> texts;
    texts.reserve(n);
    for (const auto& m : messages) texts.emplace_back(m.text);
    std::vector<Findings> results(n);

    // Made before the workers start, so none of them waits on the other's
    // one-time set-up.
    (void)dataDetector();
    (void)moneyPattern();
    tbb::parallel_for(std::size_t(0), chunkCount(n), [&](std::size_t chunk) {
        scanChunk(chunk, std::span<const std::string_view>(texts), std::span<Findings>(results));
    });

    for (std::size_t i = 0; i < n; ++i) apply(std::move(results[i]), messages[i]);
}

}  // namespace saylark::Detectors
