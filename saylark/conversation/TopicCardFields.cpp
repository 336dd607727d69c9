/*
 * Builds the texts and values of a topic card, the smaller functions feeding the larger ones. The
 * counts and keywords lines stand alone and are also joined into the accessible text, so what is
 * heard agrees with what is drawn. topicCardFields then gathers all of them with the tint and the
 * share in one map.
 */
#include "conversation/TopicCardFields.hpp"

#include <QStringList>

#include "conversation/TopicShare.hpp"
#include "design/CountTexts.hpp"
#include "design/Palette.hpp"
#include "design/DateFormats.hpp"

namespace saylark::app {

QString topicCountsText(const Topic& topic) {
    const QString dot = QStringLiteral(" \u00B7 ");
    return messageCountText(topic.messageCount) + dot +
           conversationCountText(static_cast<qint64>(topic.sessions.size())) + dot +
           yearRangeText(topic.start, topic.end);
}

QString topicKeywordsText(const Topic& topic, bool showKeywords) {
    // The empty string also tells topicAccessibleText to leave this part out.
    if (!showKeywords || topic.isEveryday) return {};
    QStringList words;
    // Takes the keywords in the topic's own order, and fewer than five when it has fewer.
    for (std::size_t i = 0; i < topic.keywords.size() && i < 5; ++i) words << QString::fromStdString(topic.keywords[i]);
    return words.join(QStringLiteral(" \u00B7 "));
}

QString topicAccessibleText(const Topic& topic, bool showKeywords) {
    QStringList parts{QString::fromStdString(topic.title), topicCountsText(topic)};
    // Adding an empty line would leave a trailing comma.
    if (const QString keywords = topicKeywordsText(topic, showKeywords); !keywords.isEmpty()) parts << keywords;
    return parts.join(QStringLiteral(", "));
}

QVariantMap topicCardFields(const Topic& topic, const ExtractionReport& report, bool showKeywords) {
    return {{QStringLiteral("topicId"), qint64(topic.id)},
            {QStringLiteral("title"), QString::fromStdString(topic.title)},
            {QStringLiteral("symbol"), QString::fromStdString(topic.symbol)},
            {QStringLiteral("tint"), topicColor(topic)},
            {QStringLiteral("countsText"), topicCountsText(topic)},
            {QStringLiteral("keywordsText"), topicKeywordsText(topic, showKeywords)},
            {QStringLiteral("share"), topicShare(topic, report)},
            {QStringLiteral("accessibleText"), topicAccessibleText(topic, showKeywords)}};
}

}  // namespace saylark::app
