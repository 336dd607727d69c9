#pragma once
// The text of a search hit: a snippet of the message's one-line preview that
// starts a little before the first query word, and its highlighted form.
// Words are found in the raw text ignoring case and diacritics (not width,
// no locale), always on whole user-perceived characters. Message text is
// never markup: the highlight is rich text in which every piece of the
// message is escaped and only our own spans carry style. Pure functions,
// callable from any thread.
#include <QColor>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace saylark::app::SearchSnippet {

// The words of a query as typed: split at spaces, empty pieces dropped.
QStringList queryWords(const QString& query);

// Where `word` occurs in `text`, searching forward from `from`, each search
// going on after the previous occurrence: (start, end) in UTF-16 units.
// At most `limit` occurrences.
std::vector<std::pair<qsizetype, qsizetype>> occurrences(const QString& text, const QString& word,
                                                         std::size_t limit = static_cast<std::size_t>(-1));

// The preview unchanged when the query has no word, when it has at most 160
// characters or when the first word does not occur in it; otherwise from 60
// characters before that word's first occurrence to the end, after "…" when
// that is not the beginning. The word is looked for in the whole preview,
// but a snippet holds at most the first 4,000 UTF-16 units from its start
// (then "…"): the row shows four lines of it, and laying out megabytes of
// rich text would hold up the window.
QString snippet(const QString& preview, const QString& query);

// The snippet as rich text: each occurrence of each query word in `ink` on
// `highlight`, semibold; everything escaped; line breaks kept.
QString highlighted(const QString& snippet, const QString& query, const QColor& ink, const QColor& highlight);

}  // namespace saylark::app::SearchSnippet
