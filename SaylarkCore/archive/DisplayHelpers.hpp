#pragma once
// The one source of the texts that stand for the records on screen and in
// exports: handles and sender names, one-line previews, reaction verbs and glyphs,
// attachment labels, symbols and sizes, service labels. Fixed English texts,
// no state; callable from any thread.

#include <optional>
#include <string>
#include <string_view>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark {

// The participant who wrote from a handle: the first whose handles hold exactly
// this text; with no handle, or none matching in a one-to-one conversation, the
// first participant; in a group none.
const Participant* participantFor(const ThreadArchive& archive, const std::optional<std::string>& handle);

// How a handle is shown: +1 (AAA) BBB-CCCC for eleven digits starting with
// 1, (AAA) BBB-CCCC for ten digits not written after a "+", anything else
// (e-mail addresses included) as stored.
std::string displayHandle(std::string_view address);

// The name to show for a message's sender.
std::string senderName(const ThreadArchive& archive, const Message& message);

// One line that stands for the message.
std::string previewText(const Message& message);

// The emoji shown for a reaction: its own emoji when present and not empty,
// else its kind's.
std::string_view glyph(const Reaction& reaction);

std::string_view verb(ReactionKind kind);      // "Loved", "Liked", ...
std::string_view glyph(ReactionKind kind);     // the kind's emoji
std::string_view label(AttachmentKind kind);   // "Photo", "Video", ...
std::string_view symbol(AttachmentKind kind);  // the symbol drawn for the kind
std::string_view label(Service service);       // "iMessage", "SMS", "RCS", "Other"

// The attachment's size as text, or nothing when its byte count is not positive.
std::optional<std::string> sizeText(const Attachment& attachment);

}  // namespace saylark
