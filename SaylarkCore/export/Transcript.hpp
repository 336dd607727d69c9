#pragma once
// Plain-text transcripts of messages: one message per line, with indented
// continuation and detail lines. Pure; reads only its arguments and the current
// locale, calendar and time zone; callable from any thread.

#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/export/TranscriptStyle.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"

namespace saylark::Transcript {

// The messages in the order given, lines joined by "\n" (none after the last).
std::string text(const std::vector<Message>& messages, const ThreadArchive& archive, const TranscriptStyle& style);

// The same text appended to `out`, which grows in place.
void appendText(std::string& out, const std::vector<Message>& messages, const ThreadArchive& archive,
                const TranscriptStyle& style);

// One message's lines; the time in its prefix carries the medium date.
std::string messageText(const Message& message, const ThreadArchive& archive, const TranscriptStyle& style);

// An attachment's bracketed description: "[Photo: IMG_1.jpg, 2 MB]".
std::string attachmentLine(const Attachment& attachment);

}  // namespace saylark::Transcript
