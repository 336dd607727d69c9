#include "conversation/search/SearchSnippet.hpp"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace saylark::app::SearchSnippet {
namespace {

icu::UnicodeString toIcu(const QString& s) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()));
}

// A text cut into user-perceived characters, each folded (case and marks
// removed), with where each starts in the raw text and in the folded one.
struct FoldedText {
    icu::UnicodeString folded;
    std::vector<int32_t> rawStart;     // per character, plus the end
    std::vector<int32_t> foldedStart;  // per character, plus the end
};

icu::UnicodeString foldCluster(const icu::UnicodeString& cluster) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return cluster;
    icu::UnicodeString decomposed = nfd->normalize(cluster, status);
    if (U_FAILURE(status)) return cluster;
    decomposed.foldCase();
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
    }
    return out;
}

FoldedText foldByCharacter(const icu::UnicodeString& text) {
    FoldedText f;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return f;
    it->setText(text);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        f.rawStart.push_back(start);
        f.foldedStart.push_back(f.folded.length());
        f.folded.append(foldCluster(text.tempSubStringBetween(start, end)));
    }
    f.rawStart.push_back(text.length());
    f.foldedStart.push_back(f.folded.length());
    return f;
}

qsizetype characterCount(const QString& text) {
    return static_cast<qsizetype>(foldByCharacter(toIcu(text)).rawStart.size()) - 1;
}

// Long texts are folded a window at a time, each window overlapping the one
// before by more than any word, so a text of megabytes is folded only up to
// its first hit and a snippet never holds more than a row lays out.
constexpr qsizetype kWindow = 65536;
constexpr qsizetype kOverlap = 1024;
constexpr qsizetype kBackWindow = 1024;
constexpr qsizetype kSnippetUnits = 4000;

// `at`, or one unit before it when `at` would split a surrogate pair.
qsizetype wholeStart(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text[at].isLowSurrogate() ? at - 1 : at;
}

bool longerThan(const QString& text, qsizetype characters) {
    if (text.size() <= characters) return false;
    if (text.size() > kWindow) return true;  // a cluster of hundreds of units is no text
    return characterCount(text) > characters;
}

qsizetype firstOccurrence(const QString& text, const QString& word) {
    for (qsizetype start = 0; start < text.size(); start += kWindow - kOverlap) {
        start = wholeStart(text, start);
        const auto found = occurrences(text.mid(start, kWindow), word, 1);
        if (!found.empty()) return start + found.front().first;
        if (start + kWindow >= text.size()) break;
    }
    return -1;
}

// The text from `from`, cut after kSnippetUnits units with "…".
QString bounded(const QString& text, qsizetype from) {
    if (text.size() - from <= kSnippetUnits) return text.mid(from);
    qsizetype end = from + kSnippetUnits;
    if (text[end - 1].isHighSurrogate()) --end;
    return text.mid(from, end - from) + QChar(0x2026);
}

}  // namespace

QStringList queryWords(const QString& query) { return query.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

std::vector<std::pair<qsizetype, qsizetype>> occurrences(const QString& text, const QString& word, std::size_t limit) {
    std::vector<std::pair<qsizetype, qsizetype>> found;
    const icu::UnicodeString key = foldCluster(toIcu(word));
    if (key.isEmpty() || limit == 0) return found;
    const FoldedText f = foldByCharacter(toIcu(text));
    const auto& starts = f.foldedStart;
    int32_t from = 0;
    while (found.size() < limit) {
        const int32_t at = f.folded.indexOf(key, from);
        if (at < 0) break;
        const int32_t end = at + key.length();
        // Only matches on whole characters count.
        const auto first = std::lower_bound(starts.begin(), starts.end(), at);
        const auto last = std::lower_bound(starts.begin(), starts.end(), end);
        if (first == starts.end() || *first != at || last == starts.end() || *last != end) {
            from = at + 1;
            continue;
        }
        found.emplace_back(f.rawStart[static_cast<std::size_t>(first - starts.begin())],
                           f.rawStart[static_cast<std::size_t>(last - starts.begin())]);
        from = end;
    }
    return found;
}

QString snippet(const QString& preview, const QString& query) {
    const QStringList words = queryWords(query);
    if (words.isEmpty() || !longerThan(preview, 160)) return bounded(preview, 0);
    const qsizetype at = firstOccurrence(preview, words.front());
    if (at < 0) return bounded(preview, 0);
    // 60 characters back, counted on a stretch before the word only.
    const qsizetype back = wholeStart(preview, std::max<qsizetype>(0, at - kBackWindow));
    const FoldedText f = foldByCharacter(toIcu(preview.mid(back, at - back)));
    const auto characters = static_cast<qsizetype>(f.rawStart.size()) - 1;
    if (back == 0 && characters <= 60) return bounded(preview, 0);
    const qsizetype from = back + f.rawStart[static_cast<std::size_t>(std::max<qsizetype>(0, characters - 60))];
    return QStringLiteral("\u2026") + bounded(preview, from);
}

QString highlighted(const QString& snippet, const QString& query, const QColor& ink, const QColor& highlight) {
    // Every occurrence of every word marks its characters.
    std::vector<bool> marked(static_cast<std::size_t>(snippet.size()), false);
    for (const QString& word : queryWords(query))
        for (const auto& [start, end] : occurrences(snippet, word))
            std::fill(marked.begin() + start, marked.begin() + end, true);

    const QString open = QStringLiteral("<span style=\"color:%1; background-color:%2; font-weight:600\">")
                             .arg(ink.name(QColor::HexRgb), highlight.name(QColor::HexRgb));
    QString html;
    qsizetype i = 0;
    const auto piece = [&](qsizetype from, qsizetype to) {
        return snippet.mid(from, to - from).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    while (i < snippet.size()) {
        qsizetype j = i;
        const bool on = marked[static_cast<std::size_t>(i)];
        while (j < snippet.size() && marked[static_cast<std::size_t>(j)] == on) ++j;
        html += on ? open + piece(i, j) + QStringLiteral("</span>") : piece(i, j);
        i = j;
    }
    return html;
}

}  // namespace saylark::app::SearchSnippet
