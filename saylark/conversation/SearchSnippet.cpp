/*
 * Finds the words of a query in a text regardless of case and marks, shortens a long preview to
 * begin near a match, and builds HTML with the matches coloured. Matching runs on a folded copy
 * whose length can differ from the raw text, so FoldedText keeps two parallel tables of character
 * starts that lead a match back to raw positions. Both snippet and highlighted split the query
 * with queryWords and locate its words with occurrences. Nothing is kept between calls.
 */
#include "conversation/SearchSnippet.hpp"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace saylark::app::SearchSnippet {
namespace {

// Both string types count in UTF-16 units, so ICU's offsets can be used on the QString unchanged.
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

// Decomposing first makes the marks separate code points that can be dropped: "É" becomes "E" and
// an acute accent, then "e". If ICU fails, the character is returned unfolded.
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
        // Steps over one or two units, so a surrogate pair is read as one code point.
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
    }
    return out;
}

// The two tables grow together, one entry per character. For "e", a combining acute and "a",
// rawStart is 0, 2, 3 and foldedStart is 0, 1, 2. If no iterator can be made, everything stays
// empty.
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
    // The closing entries let the end of the last character be looked up like the start of any
    // other.
    f.rawStart.push_back(text.length());
    f.foldedStart.push_back(f.folded.length());
    return f;
}

// The closing entry is not a character, hence the one taken off.
qsizetype characterCount(const QString& text) {
    return static_cast<qsizetype>(foldByCharacter(toIcu(text)).rawStart.size()) - 1;
}

}  // namespace

QStringList queryWords(const QString& query) { return query.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Gives [start, end) pairs in UTF-16 units of the raw text, in ascending order and without
// overlap.
std::vector<std::pair<qsizetype, qsizetype>> occurrences(const QString& text, const QString& word, std::size_t limit) {
    std::vector<std::pair<qsizetype, qsizetype>> found;
    const icu::UnicodeString key = foldCluster(toIcu(word));
    // A word made only of marks folds to nothing and would match everywhere, so it finds nothing.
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
        // Both ends must fall on character starts: "ß" folds to "ss" with starts 0 and 2, so a
        // search for "s" ends at 1 and is refused. Where a character folded to nothing, two starts
        // are equal and the first is taken.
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

// Only the query's first word decides where the cut is made, and the text after the cut is kept to
// its end.
QString snippet(const QString& preview, const QString& query) {
    const QStringList words = queryWords(query);
    if (words.isEmpty() || characterCount(preview) <= 160) return preview;
    const auto first = occurrences(preview, words.front(), 1);
    if (first.empty()) return preview;
    const FoldedText f = foldByCharacter(toIcu(preview));
    const auto at = std::lower_bound(f.rawStart.begin(), f.rawStart.end(), static_cast<int32_t>(first[0].first));
    const auto index = static_cast<qsizetype>(at - f.rawStart.begin());
    // Keeps 60 characters before the match: one at character 100 starts the snippet at 40, while
    // one at 60 or earlier leaves the preview whole.
    const qsizetype from = std::max<qsizetype>(0, index - 60);
    if (from == 0) return preview;
    return QStringLiteral("\u2026") + preview.mid(f.rawStart[static_cast<std::size_t>(from)]);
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
        // Escaping comes first; done after the replacement, it would turn the line break tags into
        // visible text.
        return snippet.mid(from, to - from).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    // Each round takes the longest run of units with the same mark, so overlapping or touching
    // matches of different words share one span.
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
