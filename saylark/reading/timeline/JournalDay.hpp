#pragma once
// What a journal day card summarises of one day, from the archive and the
// model's session-to-topic map: the day's count, its sessions and topics, the
// quotation of each of its first three sessions and its photos. Pure; the
// card asks when it is made, nothing is cached.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app::JournalDay {

// The bounds of the day: first...last message index, inclusive.
struct Range {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// Messages of the day that are not system messages.
std::int64_t messageCount(const ThreadArchive& archive, Range day);
// The distinct sessions of the day's messages, ascending; ids outside the
// archive's sessions are dropped.
std::vector<std::int64_t> sessions(const ThreadArchive& archive, Range day);
// The distinct topics of those sessions, ascending (sessions without one add nothing).
std::vector<std::int64_t> topics(const ThreadArchive& archive, Range day,
                                 const std::map<std::int64_t, std::int64_t>& topicOfSession);
// Not a system message, and its text longer than 7 user-perceived characters.
bool isQuotable(const Message& message);
// The message quoted for a session on this day: its headline when on the
// day, else the longest quotable text of the session within the day (the
// earliest of equals), else none.
std::optional<std::int64_t> quoteLine(const ThreadArchive& archive, Range day, const Session& session);
// The quotes of the first three sessions; a session without one leaves no gap.
std::vector<std::int64_t> quotes(const ThreadArchive& archive, Range day);

struct Photo {
    std::int64_t message = 0;
    std::int64_t attachment = 0;
    friend bool operator==(const Photo&, const Photo&) = default;
};
// Attachments with a stored preview, or images on this machine, in message
// order; at most `limit`.
std::vector<Photo> photos(const ThreadArchive& archive, Range day, std::size_t limit = 4);

}  // namespace saylark::app::JournalDay
