/*
 * Turns one archived message, or a message's position in the archive, into the strings, flags and
 * radii that its row draws. Long texts all pass through shownText, which cuts by code points and
 * not bytes, so the bubble, the transcript and the accessibility text stop at the same place.
 * Neighbouring messages and reply targets are all looked up through one bounds-checked helper, and
 * a position outside the archive means there is no such message. Nothing is kept between calls, so
 * the functions may be called in any order.
 */
#include "reading/timeline/RowFacts.hpp"

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"
#include "design/DateFormats.hpp"

namespace saylark::app::RowFacts {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The byte offset after the first `limit` code points; the size when there are fewer.
std::size_t prefixBytes(std::string_view text, std::size_t limit) {
    // With limit 2 and "aéb" (4 bytes, é taking two), a and é raise the count to 2, the second
    // byte of é is skipped, and b returns offset 3, so the prefix is "aé".
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        // The return comes at the first byte of the character after the limit, so a cut never
        // splits a character. A text of exactly `limit` characters runs off the end and counts as
        // whole.
        if (count++ == limit) return i;
    }
    return text.size();
}

// The index is signed so that callers can ask for index - 1 or index + 1 at either end and get
// null. The pointer leads into the archive's own vector and is good only while that vector is
// unchanged.
const Message* at(const ThreadArchive& archive, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(archive.messages.size())) return nullptr;
    return &archive.messages[static_cast<std::size_t>(index)];
}

}  // namespace

// The scan stops at the limit, so a huge text costs no more than a long one. The "…" comes on top
// of the limit: a cut text has limit + 1 characters.
QString shownText(std::string_view text, std::size_t limit) {
    const std::size_t bytes = prefixBytes(text, limit);
    if (bytes == text.size()) return qs(text);
    return qs(text.substr(0, bytes)) + QChar(0x2026);
}

bool isCut(std::string_view text, std::size_t limit) { return prefixBytes(text, limit) < text.size(); }

bool showsTimeLabel(const ThreadArchive& archive, std::int64_t index, const CurrentCalendar& calendar) {
    const Message* message = at(archive, index);
    const Message* previous = at(archive, index - 1);
    if (!message || !previous) return true;
    // The gap must be exceeded: 10:00:00 to 10:30:00 gets no label, 10:30:01 does.
    if (message->date.secondsSince(previous->date) > kTimeLabelGap) return true;
    // Two messages at 23:59 and 00:01 are only two minutes apart but still get a label between
    // them.
    return calendar.startOfDay(message->date) != calendar.startOfDay(previous->date);
}

bool endsGroup(const ThreadArchive& archive, std::int64_t index, bool nextStartsGroup) {
    return at(archive, index + 1) == nullptr || nextStartsGroup;
}

// A middle bubble of the owner's run gives {19, 6, 6, 19}; a lone bubble from someone else gives
// {19, 19, 19, 15}.
Corners bubbleCorners(bool fromMe, bool startsGroup, bool endsGroup) {
    const double top = startsGroup ? kRadius : kTightRadius;
    const double bottom = endsGroup ? kRadius - 4 : kTightRadius;
    if (fromMe) return {kRadius, top, bottom, kRadius};
    return {top, kRadius, kRadius, bottom};
}

// `replyTo` is a position in the archive; one out of range gives null, just like a message that is
// no reply.
const Message* replyTarget(const ThreadArchive& archive, const Message& message) {
    return message.replyTo ? at(archive, *message.replyTo) : nullptr;
}

QString placeTitle(const Place& place) {
    if (place.label) return QString::fromStdString(*place.label);
    if (place.hasCoordinate()) {
        // The process's C locale may write decimal commas; these never do.
        return QString::fromStdString(Text::fixedDecimal(*place.latitude, 4) + ", " +
                                      Text::fixedDecimal(*place.longitude, 4));
    }
    return QStringLiteral("Place");
}

QString placeSymbol(const Place& place) {
    return place.source == PlaceSource::photo ? QStringLiteral("camera.fill") : QStringLiteral("mappin.circle.fill");
}

// Any attachment hides a photo's place, whatever its kind; a photo's place on a message without
// attachments is still shown.
bool bubbleShowsPlace(const Message& message) {
    if (!message.place) return false;
    return !(message.place->source == PlaceSource::photo && !message.attachments.empty());
}

QString fileCardDetails(const Attachment& attachment) {
    QStringList parts{qs(label(attachment.kind))};
    if (const auto size = sizeText(attachment)) parts << QString::fromStdString(*size);
    if (attachment.missing) parts << QStringLiteral("in iCloud");
    return parts.join(QStringLiteral(" · "));
}

QString transcriptAttachmentLine(const Attachment& attachment) {
    QString line = qs(label(attachment.kind)) + QStringLiteral(": ") + QString::fromStdString(attachment.name);
    if (const auto size = sizeText(attachment); size && !size->empty())
        line += QStringLiteral(" · ") + QString::fromStdString(*size);
    // A stored preview silences this note here, while the file card shows it for every missing
    // attachment.
    if (attachment.missing && !attachment.preview) line += QStringLiteral(" · in iCloud");
    return line;
}

QString bubbleFooter(const Message& message) {
    QStringList parts;
    if (message.edited) parts << QStringLiteral("Edited");
    if (message.effect) parts << QStringLiteral("Sent with ") + QString::fromStdString(*message.effect);
    return parts.join(QStringLiteral(" · "));
}

QString transcriptText(const Message& message) {
    // The text is cut before the mark is added, so a long edited message still shows that it was
    // edited.
    QString text = shownText(previewText(message));
    if (message.edited) text += QStringLiteral("  (edited)");
    return text;
}

bool textIsSummary(const Message& message) { return message.text.empty(); }

QString reactorName(const ThreadArchive& archive, const Reaction& reaction) {
    // The owner's reactions are settled first, so their handle is never looked up.
    if (reaction.fromMe) return QString::fromStdString(archive.meName);
    if (const Participant* p = participantFor(archive, reaction.handle)) return QString::fromStdString(p->name);
    return QStringLiteral("Them");
}

QString transcriptReactions(const ThreadArchive& archive, const Message& message) {
    QStringList parts;
    for (const Reaction& r : message.reactions) parts << qs(glyph(r)) + QLatin1Char(' ') + reactorName(archive, r);
    return parts.join(QStringLiteral("   "));
}

QStringList badgeGlyphs(const Message& message) {
    QStringList glyphs;
    for (std::size_t i = 0; i < message.reactions.size() && i < 4; ++i) glyphs << qs(glyph(message.reactions[i]));
    return glyphs;
}

QString reactionsAccessibility(const Message& message) {
    QStringList parts;
    for (const Reaction& r : message.reactions)
        parts << qs(verb(r.kind)) + QStringLiteral(" by ") + (r.fromMe ? QStringLiteral("you") : QStringLiteral("them"));
    return parts.join(QStringLiteral(", "));
}

QString bubbleAccessibility(const ThreadArchive& archive, const Message& message) {
    return QString::fromStdString(senderName(archive, message)) + QStringLiteral(", ") +
           DateFormats::shared().dateTime(message.date) + QStringLiteral(". ") + shownText(previewText(message));
}

}  // namespace saylark::app::RowFacts
