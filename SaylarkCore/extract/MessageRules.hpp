#pragma once
// The small rules that turn the columns of one message row into the fields of
// a message: the edit and unsend marks of its summary, the sentence of a
// system event, the name of the app behind a balloon, the name of a send
// effect, the subject, and its attachments with their kinds, sizes and places.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/messages/RawAttachment.hpp"

namespace saylark::Extractor {

// What a row's summary property list says about it.
struct SummaryFlags {
    bool edited = false;     // "ec": a dictionary holding at least one entry
    bool retracted = false;  // "rp": a list holding at least one element
    friend bool operator==(const SummaryFlags&, const SummaryFlags&) = default;
};

// The flags of a summary (binary or XML property list, plain or as a keyed
// archive). Absent, empty or unreadable bytes, a root that is no dictionary
// and values of other types all read as false.
// An absent summary is passed as no bytes.
SummaryFlags summaryFlags(std::span<const std::uint8_t> summary);

// The sentence shown for a group event or other system row: "You ..." for the
// user's own rows, "They ..." for the others'.
std::string systemEventText(std::int64_t itemType, std::int64_t groupActionType, bool fromMe);

// The name of the app behind a balloon bundle identifier, found by fragments
// of the lower-cased identifier; "an iMessage app" when none matches.
std::string appName(std::string_view balloonBundleID);

// The name of a send effect: the last "."-separated piece of the identifier,
// named when it is one of the known effects, else the piece itself; nothing
// for an absent or empty identifier.
std::optional<std::string> effectName(const std::optional<std::string>& expressiveStyle);

// The subject through TypedStream::clean: absent stays absent; one holding
// placeholder characters loses them and is trimmed; any other is unchanged.
std::optional<std::string> cleanSubject(const std::optional<std::string>& subject);

// The attachment of one row: nothing for hidden rows and app payloads. Looks
// the stored path up on disk ("~" standing for the home folder) for presence
// and size, and reads a photo's or location card's place from a present file.
std::optional<Attachment> makeAttachment(const RawAttachment& row);

// The attachments of a message's rows, in row order, without refused rows.
std::vector<Attachment> makeAttachments(std::span<const RawAttachment> rows);

// Whether every attachment of the list is a sticker.
bool allStickers(const std::vector<Attachment>& attachments);

}  // namespace saylark::Extractor
