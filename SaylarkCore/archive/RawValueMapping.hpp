#pragma once
// The Messages database's own raw values for a service, a reaction and an
// attachment, turned into the archive's enumerations. Every mapping is total
// and pure.

#include <cstdint>
#include <optional>
#include <string_view>

#include "SaylarkCore/archive/Enumerations.hpp"

namespace saylark {

// The service of a message or handle row from its `service` column, matched
// whole after lowercasing ("iMessage", "SMS", "rcs" ...); a missing or
// unknown name is `other`.
Service serviceFromName(std::optional<std::string_view> serviceName);

// The kind of a reaction from a row's `associated_message_type`: 2000 to
// 2007 (added) and 3000 to 3007 (taken back) in the order love, like,
// dislike, laugh, emphasize, question, emoji, sticker, and 1000 (a sticker
// placed on a message). Nothing for any other value.
std::optional<ReactionKind> reactionKindFromAssociatedType(std::int64_t associatedType);

// The kind of an attachment from its MIME type, uniform type identifier,
// shown name (its transfer name, or else the last component of its path)
// and sticker flag. Case is ignored throughout. Stickers come first, then
// images, videos, audio, PDFs, vCards (a location card when the name says
// so) and documents, by MIME type, type identifier or name extension;
// anything else is `other`.
AttachmentKind classifyAttachment(std::optional<std::string_view> mime, std::optional<std::string_view> uti,
                                  std::string_view name, bool isSticker);

}  // namespace saylark
