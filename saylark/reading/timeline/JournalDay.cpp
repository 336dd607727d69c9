/*
 * Walks the archive's messages between a day's first and last index and derives counts, ids and
 * message positions from them. Each walk clamps its range first, which is what lets the lookup
 * index without a check. Topics and quotes both build on the day's session ids, and each quote is
 * then picked inside the overlap of session and day. Results are positions in the archive, so they
 * hold only while its order stays the same.
 */
#include "reading/timeline/JournalDay.hpp"

#include <algorithm>
#include <set>

#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::app::JournalDay {
namespace {

// The day's bounds clamped to the archive, so a stray range reads nothing.
Range clamped(const ThreadArchive& archive, Range day) {
    // The count is made signed before subtracting 1. For an empty archive the last index is then
    // at most -1 while the first is at least 0, so the loops do not run.
    const auto count = static_cast<std::int64_t>(archive.messages.size());
    return {std::max<std::int64_t>(day.first, 0), std::min(day.last, count - 1)};
}

const Message& at(const ThreadArchive& archive, std::int64_t i) {
    return archive.messages[static_cast<std::size_t>(i)];
}

}  // namespace

std::int64_t messageCount(const ThreadArchive& archive, Range day) {
    const Range r = clamped(archive, day);
    std::int64_t count = 0;
    for (std::int64_t i = r.first; i <= r.last; ++i) count += at(archive, i).kind != MessageKind::system;
    return count;
}

std::vector<std::int64_t> sessions(const ThreadArchive& archive, Range day) {
    const Range r = clamped(archive, day);
    std::set<std::int64_t> ids;
    const auto sessionCount = static_cast<std::int64_t>(archive.sessions.size());
    for (std::int64_t i = r.first; i <= r.last; ++i) {
        const std::int64_t s = at(archive, i).session;
        // quotes indexes the archive's sessions with these ids unchecked and relies on this bound.
        if (s >= 0 && s < sessionCount) ids.insert(s);
    }
    return {ids.begin(), ids.end()};
}

std::vector<std::int64_t> topics(const ThreadArchive& archive, Range day,
                                 const std::map<std::int64_t, std::int64_t>& topicOfSession) {
    std::set<std::int64_t> ids;
    for (std::int64_t s : sessions(archive, day))
        if (const auto it = topicOfSession.find(s); it != topicOfSession.end()) ids.insert(it->second);
    return {ids.begin(), ids.end()};
}

bool isQuotable(const Message& message) {
    return message.kind != MessageKind::system && Text::characterCount(message.text) > 7;
}

std::optional<std::int64_t> quoteLine(const ThreadArchive& archive, Range day, const Session& session) {
    const Range r = clamped(archive, day);
    // A headline on this day wins even if it is too short to pass isQuotable.
    if (session.headline && *session.headline >= r.first && *session.headline <= r.last) return *session.headline;
    // A session can reach beyond the day, so only the overlap is searched: session 10 to 20 on day
    // 15 to 30 gives 15 to 20. Without overlap the loop is empty and nothing is quoted.
    const std::int64_t lo = std::max(session.first, r.first);
    const std::int64_t hi = std::min(session.last, r.last);
    std::optional<std::int64_t> best;
    std::size_t bestLength = 0;
    for (std::int64_t i = lo; i <= hi; ++i) {
        const Message& m = at(archive, i);
        if (!isQuotable(m)) continue;
        const std::size_t length = Text::characterCount(m.text);
        if (!best || length > bestLength) best = i, bestLength = length;
    }
    return best;
}

std::vector<std::int64_t> quotes(const ThreadArchive& archive, Range day) {
    std::vector<std::int64_t> lines;
    const auto ids = sessions(archive, day);
    // The limit counts sessions, not quotes: if the second of four has none, two lines result and
    // the fourth is not tried.
    for (std::size_t k = 0; k < ids.size() && k < 3; ++k)
        if (const auto line = quoteLine(archive, day, archive.sessions[static_cast<std::size_t>(ids[k])]))
            lines.push_back(*line);
    return lines;
}

std::vector<Photo> photos(const ThreadArchive& archive, Range day, std::size_t limit) {
    const Range r = clamped(archive, day);
    std::vector<Photo> found;
    for (std::int64_t i = r.first; i <= r.last && found.size() < limit; ++i) {
        const auto& attachments = at(archive, i).attachments;
        // The limit is tested here too, since one message can hold more pictures than are still
        // wanted.
        for (std::size_t a = 0; a < attachments.size() && found.size() < limit; ++a) {
            const Attachment& att = attachments[a];
            if (att.preview || (att.kind == AttachmentKind::image && !att.missing))
                found.push_back({i, static_cast<std::int64_t>(a)});
        }
    }
    return found;
}

}  // namespace saylark::app::JournalDay
