#pragma once
// What a topic card draws, worked out from a topic: its counts line, its
// keywords line, what a reader hears and every field at once, for the cards
// of the Topics tab and those the overview makes. Pure functions, no state;
// main thread (the tint reads the palette).
#include <QString>
#include <QVariantMap>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app {

// The counts line of a topic card: "1 message · 1 conversation · 2023".
QString topicCountsText(const Topic& topic);
// The keywords line: the first five keywords joined by " · ", or nothing for an
// everyday topic, an area or when the card shows no keywords.
QString topicKeywordsText(const Topic& topic, bool showKeywords);
// What a reader hears for a card: title, counts line and keywords line.
QString topicAccessibleText(const Topic& topic, bool showKeywords);
// Every field a topic card draws, keyed by the card's property names
// (topicId, title, symbol, tint, countsText, keywordsText, share,
// accessibleText), for cards made outside the Topics tab's model.
QVariantMap topicCardFields(const Topic& topic, const ExtractionReport& report, bool showKeywords);

}  // namespace saylark::app
