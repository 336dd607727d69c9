#include <algorithm>
#include <string>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>

#include "SaylarkCore/archive/RawValueMapping.hpp"
#include "SaylarkCore/extract/RowWalk.hpp"
#include "SaylarkCore/messages/AppleTime.hpp"

namespace saylark::Extractor {

namespace {

// Who reacted: all of the user's reactions share one key, the others' are
// told apart by the row's handle.
std::string senderKey(const RawMessage& row) {
    return row.isFromMe ? std::string("me") : "them:" + std::to_string(row.handleID);
}

// The reactions standing on one message, by sender key in the order the
// senders first reacted (a message has few senders, so a list is enough).
using Standing = std::vector<std::pair<std::string, Reaction>>;

Standing::iterator findSender(Standing& standing, const std::string& key) {
    return std::find_if(standing.begin(), standing.end(), [&](const auto& entry) { return entry.first == key; });
}

// The message a reaction row applies to, or kNoMessage where it points at
// none or is of no kind that applies.
std::int64_t targetOf(const RawMessage& row, const GUIDIndex& index) {
    if (!row.associatedGUID || row.associatedGUID->empty()) return kNoMessage;
    if (!reactionKindFromAssociatedType(row.associatedType) || !reactionChange(row.associatedType)) return kNoMessage;
    const std::string_view target = reactionTargetGUID(*row.associatedGUID);
    return target.empty() ? kNoMessage : index.find(target).value_or(kNoMessage);
}

struct ReactionCounts {
    std::int64_t standing = 0, removed = 0;
    ReactionCounts operator+(const ReactionCounts& o) const { return {standing + o.standing, removed + o.removed}; }
};

// Replays the reaction rows aimed at one message, in walk order, and hangs
// what stands at the end on it, sorted by date.
ReactionCounts replay(const std::vector<const RawMessage*>& rows, Message& message, const HandleRows& handles) {
    ReactionCounts counts;
    Standing standing;
    for (const RawMessage* row : rows) {
        const ReactionKind kind = *reactionKindFromAssociatedType(row->associatedType);
        const std::string key = senderKey(*row);
        if (!*reactionChange(row->associatedType)) {  // a removal takes away the sender's reaction, whatever its kind
            const auto entry = findSender(standing, key);
            if (entry == standing.end()) continue;
            standing.erase(entry);
            ++counts.removed;
            continue;
        }
        Reaction reaction;
        reaction.kind = kind;
        if (kind == ReactionKind::emoji) reaction.emoji = row->associatedEmoji;
        reaction.fromMe = row->isFromMe;
        if (!row->isFromMe) {
            if (const auto handle = handles.find(row->handleID); handle != handles.end())
                reaction.handle = handle->second.address;
        }
        reaction.date = AppleTime::date(row->date).value_or(message.date);
        if (const auto entry = findSender(standing, key); entry != standing.end()) entry->second = std::move(reaction);
        else standing.emplace_back(key, std::move(reaction));
    }
    if (standing.empty()) return counts;
    std::stable_sort(standing.begin(), standing.end(),
                     [](const auto& a, const auto& b) { return a.second.date < b.second.date; });
    message.reactions.reserve(message.reactions.size() + standing.size());
    for (auto& entry : standing) message.reactions.push_back(std::move(entry.second));
    counts.standing = static_cast<std::int64_t>(standing.size());
    return counts;
}

}  // namespace

void linkReplies(Walk& walk, ExtractionReport& report) {
    // Each pending reply is of another message, so they are linked on all processors.
    const auto& pending = walk.pendingReplies;
    report.replies += tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, pending.size(), 1024), std::int64_t(0),
        [&](const auto& range, std::int64_t linked) {
            for (std::size_t r = range.begin(); r != range.end(); ++r) {
                const auto& [index, guid] = pending[r];
                const std::int64_t target = walk.indexOfGUID.find(guid).value_or(kNoMessage);
                if (target == kNoMessage || target == index) continue;
                walk.messages[static_cast<std::size_t>(index)].replyTo = target;
                ++linked;
            }
            return linked;
        },
        std::plus<>());
}

std::string_view reactionTargetGUID(std::string_view associatedGUID) {
    if (const auto slash = associatedGUID.rfind('/'); slash != std::string_view::npos)
        return associatedGUID.substr(slash + 1);
    if (const auto colon = associatedGUID.find(':'); colon != std::string_view::npos)
        return associatedGUID.substr(colon + 1);
    return associatedGUID;
}

void applyReactions(Walk& walk, const HandleRows& handles, ExtractionReport& report) {
    // The walk already took the rows by ascending time, equal times by row
    // id. What each row aims at is looked up on all processors; then the rows
    // are grouped by message, each group in walk order, and every message's
    // group is replayed on its own, on all processors.
    const auto& rows = walk.reactionRows;
    std::vector<std::int64_t> targets(rows.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows.size(), 1024), [&](const auto& range) {
        for (std::size_t r = range.begin(); r != range.end(); ++r) targets[r] = targetOf(*rows[r], walk.indexOfGUID);
    });
    std::vector<std::pair<std::int64_t, std::size_t>> aimed;  // message, row
    aimed.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (targets[r] == kNoMessage) ++report.reactionsUnmatched;
        else aimed.emplace_back(targets[r], r);
    }
    tbb::parallel_sort(aimed.begin(), aimed.end());
    std::vector<std::size_t> groups;  // where each message's rows start in `aimed`
    for (std::size_t k = 0; k < aimed.size(); ++k)
        if (k == 0 || aimed[k].first != aimed[k - 1].first) groups.push_back(k);
    groups.push_back(aimed.size());

    const ReactionCounts counts = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, groups.size() - 1, 64), ReactionCounts{},
        [&](const auto& range, ReactionCounts sum) {
            std::vector<const RawMessage*> group;
            for (std::size_t g = range.begin(); g != range.end(); ++g) {
                group.clear();
                for (std::size_t k = groups[g]; k < groups[g + 1]; ++k) group.push_back(rows[aimed[k].second].get());
                sum = sum + replay(group, walk.messages[static_cast<std::size_t>(aimed[groups[g]].first)], handles);
            }
            return sum;
        },
        std::plus<>());
    report.reactions += counts.standing;
    report.reactionsRemoved += counts.removed;
}

}  // namespace saylark::Extractor
