/*
 * Builds the export requests for a whole conversation, a hand-picked selection and a topic. Each
 * builder collects ascending message indices and hands them to make, which moves them into a
 * shared immutable vector and adds a new random id. Equality compares what the indices are, not
 * just which vector holds them.
 */
#include "conversation/ExportRequest.hpp"

#include <algorithm>
#include <numeric>

#include "design/CountTexts.hpp"

namespace saylark::app {
namespace {

ExportRequest make(std::vector<std::int64_t> ids, std::optional<QString> label) {
    return ExportRequest{QUuid::createUuid(), std::make_shared<const std::vector<std::int64_t>>(std::move(ids)),
                         std::move(label)};
}

}  // namespace

ExportRequest ExportRequest::whole(std::int64_t messageCount) {
    // A negative count is taken as 0; cast to size_t it would ask for an enormous vector. A count
    // of 3 gives 0, 1, 2.
    std::vector<std::int64_t> ids(static_cast<std::size_t>(std::max<std::int64_t>(0, messageCount)));
    std::iota(ids.begin(), ids.end(), std::int64_t{0});
    return make(std::move(ids), std::nullopt);
}

ExportRequest ExportRequest::selection(std::vector<std::int64_t> indices) {
    std::sort(indices.begin(), indices.end());
    // std::unique drops only neighbouring repeats, so the sort must come first: 5, 2, 5 becomes 2,
    // 5.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // The label is made before the next statement moves indices away.
    QString label = messageCountText(static_cast<qint64>(indices.size()));
    return make(std::move(indices), std::move(label));
}

ExportRequest ExportRequest::topic(const ThreadArchive& archive, const Topic& topic) {
    std::vector<std::int64_t> ids;
    const auto messages = static_cast<std::int64_t>(archive.messages.size());
    for (std::int64_t s : topic.sessions) {
        // Session numbers outside the archive are passed over, and the loop below also cuts first
        // and last to the messages held.
        if (s < 0 || s >= static_cast<std::int64_t>(archive.sessions.size())) continue;
        const Session& session = archive.sessions[static_cast<std::size_t>(s)];
        for (std::int64_t i = std::max<std::int64_t>(0, session.first); i <= session.last && i < messages; ++i)
            ids.push_back(i);
    }
    std::sort(ids.begin(), ids.end());
    return make(std::move(ids), QString::fromStdString(topic.title));
}

bool operator==(const ExportRequest& a, const ExportRequest& b) {
    // The same pointer settles it without walking the indices; a null list equals an empty one.
    const bool sameIds = a.ids == b.ids || (a.ids && b.ids && *a.ids == *b.ids) || (a.count() == 0 && b.count() == 0);
    return a.id == b.id && sameIds && a.label == b.label;
}

}  // namespace saylark::app
