/*
 * Turns messages of the archive into clipboard strings by calling the core's text renderers and
 * converting their results to QString. session() expands a range into indices and hands them to
 * transcript(), which puts the list in order before rendering; the other functions are single
 * calls. No state is kept between calls.
 */
#include "reading/timeline/TimelineCopy.hpp"

#include <algorithm>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/export/Transcript.hpp"
#include "design/CountTexts.hpp"

namespace saylark::app::TimelineCopy {

QString transcript(const ThreadArchive& archive, std::vector<std::int64_t> ids, bool dayHeaders) {
    std::sort(ids.begin(), ids.end());
    // std::unique drops only adjacent repeats, so it relies on the sort: {5, 2, 5} becomes {2, 5}.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const TranscriptStyle style{TranscriptStyle::Lines::timeAndName, dayHeaders, true, true, false};
    // Sorted, distinct ids that number count and run from 0 to count - 1 must be every index, so
    // the size and both ends are enough to test.
    const auto count = static_cast<std::int64_t>(archive.messages.size());
    // The whole conversation is rendered from the archive itself, without a copy.
    if (static_cast<std::int64_t>(ids.size()) == count && (ids.empty() || (ids.front() == 0 && ids.back() == count - 1)))
        return QString::fromStdString(Transcript::text(archive.messages, archive, style));
    std::vector<Message> messages;
    messages.reserve(ids.size());
    for (std::int64_t i : ids)
        if (i >= 0 && i < count) messages.push_back(archive.messages[static_cast<std::size_t>(i)]);
    return QString::fromStdString(Transcript::text(messages, archive, style));
}

QString session(const ThreadArchive& archive, const Session& session) {
    std::vector<std::int64_t> ids;
    // Both ends are included: first 4 and last 6 give 4, 5, 6.
    for (std::int64_t i = session.first; i <= session.last; ++i) ids.push_back(i);
    return transcript(archive, std::move(ids), false);
}

QString words(const Message& message) { return QString::fromStdString(previewText(message)); }

QString withNameAndTime(const ThreadArchive& archive, const Message& message) {
    return QString::fromStdString(Transcript::messageText(message, archive, TranscriptStyle::singleMessage()));
}

QString selectionNote(std::int64_t count) { return messageCountText(count) + QStringLiteral(" copied"); }

}  // namespace saylark::app::TimelineCopy
