// Word tokens from ICU's word break iterator, run directly over the UTF-8
// text (a UTF-8 UText), so its boundaries are byte offsets into the caller's
// text with no conversion. Rule statuses tell words (letters, kana,
// ideographs) and numbers from everything else. A plain-ASCII text takes
// the same boundaries from AsciiWordBreaks instead.

#include "SaylarkCore/platform/WordSegmenter.hpp"

#include "SaylarkCore/platform/TextUtilities.hpp"

#include <unicode/normalizer2.h>
#include <unicode/ubrk.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <array>
#include <climits>

namespace saylark::Lexicon {

struct WordSegmenter::Icu {
    UBreakIterator* words = nullptr;
    UCaseMap* caseMap = nullptr;
    ~Icu() {
        if (words) ubrk_close(words);
        if (caseMap) ucasemap_close(caseMap);
    }
};

namespace {

// Whether the gap holds a mark that ends a sentence: . ! ? a line break, or
// U+2026, U+00BF or U+00A1.
bool endsSentence(std::string_view gap) {
    for (std::size_t at = 0; at < gap.size(); ++at) {
        switch (gap[at]) {
        case '.':
        case '!':
        case '?':
        case '\n':
        case '\r': return true;
        case '\xE2':
            if (gap.substr(at, 3) == "\u2026") return true;
            break;
        case '\xC2':
            if (gap.substr(at, 2) == "\u00BF" || gap.substr(at, 2) == "\u00A1") return true;
            break;
        default: break;
        }
    }
    return false;
}

bool joinsNameParts(std::string_view gap) {
    if (gap == "-") return true;
    if (gap.empty()) return false;
    std::string_view rest = gap;
    while (!rest.empty()) {
        if (rest.front() == ' ' || rest.front() == '\t') rest.remove_prefix(1);
        else if (rest.starts_with("\u00A0")) rest.remove_prefix(2);
        else return false;
    }
    return true;
}

bool isApostrophe(std::string_view text, std::size_t at, std::size_t& width) {
    if (text[at] == '\'') return width = 1, true;
    if (text.substr(at, 3) == "\u2019") return width = 3, true;
    return false;
}

// Where a token splits into an elision or clitic and the rest, as a byte
// offset inside the token, or 0 for no split.
std::size_t englishSplit(std::string_view word) {
    // "don't" -> "do" + "n't"; "can't" -> "ca" + "n't" (the table reads "ca" as can).
    for (std::string_view nt : {"n't", "N'T", "n\u2019t", "N\u2019T"})
        if (word.size() > nt.size() && word.ends_with(nt)) return word.size() - nt.size();
    for (std::size_t at = word.size(); at-- > 1;) {
        std::size_t width = 0;
        if (!isApostrophe(word, at, width)) continue;
        std::string suffix(word.substr(at + width));
        for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        for (std::string_view clitic : {"s", "re", "ve", "ll", "d", "m"})
            if (suffix == clitic) return at;
        return 0;
    }
    return 0;
}

std::size_t frenchSplit(std::string_view word, std::string_view lower) {
    static constexpr std::array<std::string_view, 14> kElided = {
        "l'", "j'", "d'", "m'", "t'", "s'", "n'", "c'", "qu'", "jusqu'", "lorsqu'", "puisqu'", "presqu'", "quoiqu'"};
    if (lower.starts_with("aujourd'hui")) return 0;
    const std::size_t apostrophe = lower.find('\'');
    if (apostrophe == std::string_view::npos) return 0;
    for (std::string_view elided : kElided) {
        if (lower.substr(0, apostrophe + 1) != elided) continue;
        // The same prefix in the written word, whichever apostrophe it uses.
        std::size_t width = 0;
        for (std::size_t at = 0; at < word.size(); ++at)
            if (isApostrophe(word, at, width)) return at + width < word.size() ? at + width : 0;
    }
    return 0;
}

}  // namespace

WordSegmenter::WordSegmenter() : icu_(std::make_unique<Icu>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu_->words = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
    if (U_FAILURE(status)) icu_->words = nullptr;
    status = U_ZERO_ERROR;
    icu_->caseMap = ucasemap_open("", 0, &status);
    if (U_FAILURE(status)) icu_->caseMap = nullptr;
}

WordSegmenter::~WordSegmenter() = default;

std::string WordSegmenter::lowered(std::string_view word) {
    // Most words are plain ASCII: lowercasing them maps A-Z alone, and they
    // hold no combining marks nor typographic apostrophes.
    if (Text::isAscii(word)) return Text::lowercased(word);
    std::string out(word.size() + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (icu_->caseMap) {
        length = ucasemap_utf8ToLower(icu_->caseMap, out.data(), static_cast<int32_t>(out.size()), word.data(),
                                      static_cast<int32_t>(word.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(length));
            status = U_ZERO_ERROR;
            length = ucasemap_utf8ToLower(icu_->caseMap, out.data(), length, word.data(),
                                          static_cast<int32_t>(word.size()), &status);
        }
    }
    if (!icu_->caseMap || U_FAILURE(status)) out.assign(word);
    else out.resize(static_cast<std::size_t>(length));
    // Combining marks (U+0300..U+036F start with 0xCC or 0xCD) mean the word
    // may be decomposed; the dictionaries list composed forms.
    if (out.find_first_of("\xCC\xCD") != std::string::npos) {
        UErrorCode nfcStatus = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(nfcStatus);
        if (U_SUCCESS(nfcStatus)) {
            icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(out), nfcStatus);
            if (U_SUCCESS(nfcStatus)) {
                out.clear();
                composed.toUTF8String(out);
            }
        }
    }
    for (std::size_t at = out.find("\u2019"); at != std::string::npos; at = out.find("\u2019", at))
        out.replace(at, 3, "'");
    return out;
}

bool WordSegmenter::icuWords(std::string_view text) {
    if (!icu_->words) return false;
    UErrorCode status = U_ZERO_ERROR;
    UText source = UTEXT_INITIALIZER;
    utext_openUTF8(&source, text.data(), static_cast<int64_t>(text.size()), &status);
    ubrk_setUText(icu_->words, &source, &status);
    if (U_FAILURE(status)) {
        utext_close(&source);
        return false;
    }
    for (int32_t start = ubrk_first(icu_->words), end = ubrk_next(icu_->words); end != UBRK_DONE;
         start = end, end = ubrk_next(icu_->words)) {
        const int32_t rule = ubrk_getRuleStatus(icu_->words);
        if (rule < UBRK_WORD_NONE_LIMIT) continue;
        spans_.push_back(
            WordSpan{static_cast<std::size_t>(start), static_cast<std::size_t>(end), rule < UBRK_WORD_NUMBER_LIMIT});
    }
    utext_close(&source);
    return true;
}

void WordSegmenter::addPiece(Token&& piece, std::string_view text, std::vector<Token>& out) {
    const std::string_view word = text.substr(piece.begin, piece.end - piece.begin);
    if (Text::isAscii(word)) {
        // Lowered and counted in one pass: A-Z alone change, as lowered() does.
        piece.lower.assign(word);
        for (char& c : piece.lower) {
            const bool upper = c >= 'A' && c <= 'Z', lowerCase = c >= 'a' && c <= 'z';
            if (piece.upperLetters + piece.lowerLetters == 0 && (upper || lowerCase)) piece.capitalised = upper;
            piece.upperLetters += upper;
            piece.lowerLetters += lowerCase;
            if (upper) c = static_cast<char>(c - 'A' + 'a');
        }
        piece.allUpper = piece.upperLetters >= 2 && piece.lowerLetters == 0;
        out.push_back(std::move(piece));
        return;
    }
    piece.lower = lowered(word);
    int32_t at = 0;
    bool first = true;
    while (at < static_cast<int32_t>(word.size())) {
        UChar32 c = static_cast<unsigned char>(word[static_cast<std::size_t>(at)]);
        bool upper = c >= 'A' && c <= 'Z', lowerCase = c >= 'a' && c <= 'z';
        if (c < 0x80) {
            ++at;
        } else {
            U8_NEXT(word.data(), at, static_cast<int32_t>(word.size()), c);
            upper = c >= 0 && (u_isupper(c) || u_istitle(c));
            lowerCase = c >= 0 && u_islower(c);
        }
        if (first && (upper || lowerCase)) piece.capitalised = upper, first = false;
        piece.upperLetters += upper;
        piece.lowerLetters += lowerCase;
    }
    piece.allUpper = piece.upperLetters >= 2 && piece.lowerLetters == 0;
    out.push_back(std::move(piece));
}

std::vector<Token> WordSegmenter::tokens(std::string_view text, Language language) {
    std::vector<Token> result;
    tokens(text, language, result);
    return result;
}

void WordSegmenter::tokens(std::string_view text, Language language, std::vector<Token>& out) {
    out.clear();
    if (text.empty()) return;
    // ICU indexes with 32-bit integers; a longer text is read up to that.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) text = text.substr(0, static_cast<std::size_t>(INT32_MAX));
    spans_.clear();
    if (Text::isAscii(text)) appendAsciiWords(text, spans_);
    else if (!icuWords(text)) return;

    // Split elisions and clitics off every word, then fill in the case facts
    // of every piece.
    std::size_t previousEnd = 0;
    for (std::size_t s = 0; s < spans_.size(); ++s) {
        const WordSpan& span = spans_[s];
        Token token;
        token.begin = span.begin;
        token.end = span.end;
        token.isNumber = span.isNumber;
        const std::string_view gap = text.substr(previousEnd, token.begin - previousEnd);
        token.startsSentence = s == 0 || endsSentence(gap);
        token.joinsPrevious = s > 0 && !token.startsSentence && joinsNameParts(gap);
        previousEnd = token.end;
        std::string_view word = text.substr(token.begin, token.end - token.begin);
        for (int splits = 0; splits < 3 && !token.isNumber; ++splits) {
            const std::size_t at = language == Language::english  ? englishSplit(word)
                                   : language == Language::french ? frenchSplit(word, lowered(word))
                                                                  : 0;
            if (at == 0) break;
            Token head = token;
            head.end = token.begin + at;
            addPiece(std::move(head), text, out);
            token.begin += at;
            token.startsSentence = false;
            token.joinsPrevious = false;
            word = text.substr(token.begin, token.end - token.begin);
        }
        addPiece(std::move(token), text, out);
    }
}

}  // namespace saylark::Lexicon
