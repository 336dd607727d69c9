#pragma once
// What a message row shows, worked out from the archive alone: whether a time
// label stands above it, the corner radii of its bubble, and the texts of its
// parts (reply, attachments, place, reactions, footer, accessibility). Pure
// functions of their arguments; the rows model calls them when a row is made,
// so nothing is stored per row. Callable from any thread (the calendar is the
// caller's own).
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark {
class CurrentCalendar;
}

namespace saylark::app::RowFacts {

// Rows lay out at most this many characters of a message's words: laying
// out megabytes of text would hold up the window. A longer text shows its
// beginning and a way to open the whole (copies and exports take the whole).
inline constexpr std::size_t kRowTextLimit = 4000;

// The words a row shows: the text when it has at most `limit` characters
// (code points), else its first `limit` characters and "…".
QString shownText(std::string_view text, std::size_t limit = kRowTextLimit);
// The text is longer than a row shows.
bool isCut(std::string_view text, std::size_t limit = kRowTextLimit);

// A silence longer than this puts a time label above a bubble.
inline constexpr double kTimeLabelGap = 1800;
// The full and the tight corner radius of a bubble.
inline constexpr double kRadius = 19;
inline constexpr double kTightRadius = 6;

// The first message, one more than 1800 s after the one before, or one on
// another day of the calendar.
bool showsTimeLabel(const ThreadArchive& archive, std::int64_t index, const CurrentCalendar& calendar);

// The message ends its group: it is the last message, or the next one starts a group.
bool endsGroup(const ThreadArchive& archive, std::int64_t index, bool nextStartsGroup);

// Radii in the order top-left, top-right, bottom-right, bottom-left. The
// sender's side follows the group (19 at the top of its first bubble, 15 at
// the bottom of its last, 6 where bubbles meet); the far side is always 19.
using Corners = std::array<double, 4>;
Corners bubbleCorners(bool fromMe, bool startsGroup, bool endsGroup);

// The message replied to, when `replyTo` names a message of the archive.
const Message* replyTarget(const ThreadArchive& archive, const Message& message);

// The place line's title: the label, else "%.4f, %.4f" (latitude first), else "Place".
QString placeTitle(const Place& place);
QString placeSymbol(const Place& place);
// The bubble row shows the message's place unless a photo of the message stands for it.
bool bubbleShowsPlace(const Message& message);

// A file card's details: kind label, size and "in iCloud", joined by " · ".
QString fileCardDetails(const Attachment& attachment);
// The transcript's attachment line: "Photo: IMG_1.jpg · 2 MB", then
// " · in iCloud" when missing without a stored preview.
QString transcriptAttachmentLine(const Attachment& attachment);

// "Edited", "Sent with <effect>", joined by " · "; empty when neither.
QString bubbleFooter(const Message& message);
// The transcript's text: the preview text (as a row shows it), then
// "  (edited)" when edited.
QString transcriptText(const Message& message);
// Whether the text stands in for an empty text (drawn in the muted colour).
bool textIsSummary(const Message& message);

// The name of who reacted: the own name, the participant's, else "Them".
QString reactorName(const ThreadArchive& archive, const Reaction& reaction);
// The transcript's reactions line: glyph, space and name, joined by three spaces.
QString transcriptReactions(const ThreadArchive& archive, const Message& message);
// The badges drawn: the first four reactions' glyphs.
QStringList badgeGlyphs(const Message& message);
// "Loved by you, Laughed at by them": every reaction, not only those drawn.
QString reactionsAccessibility(const Message& message);

// The bubble row's accessibility text: name, ", ", date and time, ". ",
// preview (as the row shows it).
QString bubbleAccessibility(const ThreadArchive& archive, const Message& message);

}  // namespace saylark::app::RowFacts
