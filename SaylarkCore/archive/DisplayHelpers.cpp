/*
 * Turns archive records into the short texts and symbols shown to a reader, without changing the
 * archive. A sender's name is found through the participant lookup, which falls back to a
 * formatted handle and then to a fixed word; a message preview borrows the attachment labels when
 * there is no text. The enum lookups return views of string literals, and an unlisted enum value
 * gives an empty result.
 */
#include "SaylarkCore/archive/DisplayHelpers.hpp"

#include "SaylarkCore/platform/ByteCount.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark {

// Only two digit counts are reshaped; anything else comes back exactly as given, so the result is
// for display and not for matching handles.
std::string displayHandle(std::string_view text) {
    // An '@' is tested before digits are counted, so an email address with ten digits in it is not
    // taken for a phone number.
    if (text.find('@') != std::string_view::npos) return std::string(text);
    const TextForms::Digits d = TextForms::digits(text);
    // Joins digits from the half-open range [from, to); the count checks below keep every index in
    // range.
    auto run = [&](std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to; ++i) out += d.at(i);
        return out;
    };
    // "12345678901" becomes "+1 (234) 567-8901", with or without a leading '+'.
    if (d.count() == 11 && d.at(0) == "1") return "+1 (" + run(1, 4) + ") " + run(4, 7) + "-" + run(7, 11);
    // Ten digits after a '+' already include a country code, so they must not be grouped as a
    // national number.
    if (d.count() == 10 && !text.starts_with('+')) return "(" + run(0, 3) + ") " + run(3, 6) + "-" + run(6, 10);
    return std::string(text);
}

// The pointer refers into the archive's participants and is null when nobody fits. Handles are
// compared exactly, unformatted.
const Participant* participantFor(const ThreadArchive& archive, const std::optional<std::string>& handle) {
    const Participant* first = archive.participants.empty() ? nullptr : &archive.participants.front();
    if (!handle) return first;
    for (const auto& p : archive.participants)
        for (const auto& h : p.handles)
            if (h == *handle) return &p;
    // In a group an unmatched handle could be anyone, so no one is guessed; otherwise the first
    // participant stands in.
    return archive.isGroup ? nullptr : first;
}

// "Them" is reached only when the message has no handle and the archive has no participants.
std::string senderName(const ThreadArchive& archive, const Message& message) {
    if (message.fromMe) return archive.meName;
    if (const Participant* p = participantFor(archive, message.handle)) return p->name;
    if (message.handle) return displayHandle(*message.handle);
    return "Them";
}

// Unsent is tested first so that any text still held is not shown; text then wins over the kind.
std::string previewText(const Message& message) {
    if (message.unsent) return "This message was unsent.";
    if (!message.text.empty()) return message.text;
    switch (message.kind) {
    case MessageKind::text: return {};
    case MessageKind::media:
        if (message.attachments.size() == 1) return std::string(label(message.attachments.front().kind));
        return std::to_string(message.attachments.size()) + " attachments";
    case MessageKind::audio: return "Voice message";
    case MessageKind::sticker: return "Sticker";
    case MessageKind::app: return message.app ? "Sent with " + *message.app : "iMessage app";
    case MessageKind::system: return "Conversation update";
    }
    return {};
}

// The view may refer to the reaction's own emoji, so it must not outlive the reaction.
std::string_view glyph(const Reaction& reaction) {
    if (reaction.emoji && !reaction.emoji->empty()) return *reaction.emoji;
    return glyph(reaction.kind);
}

std::string_view verb(ReactionKind kind) {
    switch (kind) {
    case ReactionKind::love: return "Loved";
    case ReactionKind::like: return "Liked";
    case ReactionKind::dislike: return "Disliked";
    case ReactionKind::laugh: return "Laughed at";
    case ReactionKind::emphasize: return "Emphasized";
    case ReactionKind::question: return "Questioned";
    case ReactionKind::emoji: return "Reacted to";
    case ReactionKind::sticker: return "Put a sticker on";
    }
    return {};
}

// U+FE0F asks for the colour emoji form of characters that may otherwise be drawn as plain text.
std::string_view glyph(ReactionKind kind) {
    switch (kind) {
    case ReactionKind::love: return "\u2764\uFE0F";
    case ReactionKind::like: return "\U0001F44D";
    case ReactionKind::dislike: return "\U0001F44E";
    case ReactionKind::laugh: return "\U0001F602";
    case ReactionKind::emphasize: return "\u203C\uFE0F";
    case ReactionKind::question: return "\u2753";
    case ReactionKind::emoji: return "\U0001F642";
    case ReactionKind::sticker: return "\U0001F3F7\uFE0F";
    }
    return {};
}

std::string_view label(AttachmentKind kind) {
    switch (kind) {
    case AttachmentKind::image: return "Photo";
    case AttachmentKind::video: return "Video";
    case AttachmentKind::audio: return "Audio";
    case AttachmentKind::pdf: return "PDF";
    case AttachmentKind::document: return "Document";
    case AttachmentKind::contact: return "Contact card";
    case AttachmentKind::location: return "Location";
    case AttachmentKind::sticker: return "Sticker";
    case AttachmentKind::other: return "File";
    }
    return {};
}

// These are SF Symbols names, looked up by exact spelling, not words to show or translate.
std::string_view symbol(AttachmentKind kind) {
    switch (kind) {
    case AttachmentKind::image: return "photo";
    case AttachmentKind::video: return "video";
    case AttachmentKind::audio: return "waveform";
    case AttachmentKind::pdf: return "doc.richtext";
    case AttachmentKind::document: return "doc";
    case AttachmentKind::contact: return "person.crop.circle";
    case AttachmentKind::location: return "mappin.and.ellipse";
    case AttachmentKind::sticker: return "face.smiling";
    case AttachmentKind::other: return "paperclip";
    }
    return {};
}

std::string_view label(Service service) {
    switch (service) {
    case Service::iMessage: return "iMessage";
    case Service::sms: return "SMS";
    case Service::rcs: return "RCS";
    case Service::other: return "Other";
    }
    return {};
}

std::optional<std::string> sizeText(const Attachment& attachment) {
    // A size of zero or less gives no text rather than "0 bytes".
    if (attachment.bytes <= 0) return std::nullopt;
    return ByteCount::fileStyle(attachment.bytes);
}

}  // namespace saylark
