#pragma once
// The texts the timeline puts on the clipboard and the notes that confirm
// them: transcripts of several messages (ascending, time and name, attachments
// and reactions, no places; day headers except for a session), one message's
// words or its line with name and time. Pure; main thread or any.
#include <QString>
#include <cstdint>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app::TimelineCopy {

// The messages at `ids` (any order; indices outside the archive are skipped),
// in ascending order.
QString transcript(const ThreadArchive& archive, std::vector<std::int64_t> ids, bool dayHeaders);
// Every message of a session, first through last, without day headers.
QString session(const ThreadArchive& archive, const Session& session);
// "Copy words": the message's preview text.
QString words(const Message& message);
// "Copy with name and time": the message's lines with medium date and time.
QString withNameAndTime(const ThreadArchive& archive, const Message& message);
// "3 messages copied".
QString selectionNote(std::int64_t count);

}  // namespace saylark::app::TimelineCopy
