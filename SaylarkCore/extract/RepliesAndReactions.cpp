#include <algorithm>
#include <string>
#include <unordered_map>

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

}  // namespace

void linkReplies(Walk& walk, ExtractionReport& report) {
    for (const auto& [index, guid] : walk.pendingReplies) {
        const std::int64_t target = walk.indexOfGUID.find(guid).value_or(kNoMessage);
        if (target == kNoMessage || target == index) continue;
        walk.messages[static_cast<std::size_t>(index)].replyTo = target;
        ++report.replies;
    }
}

std::string_view reactionTargetGUID(std::string_view associatedGUID) {
    if (const auto slash = associatedGUID.rfind('/'); slash != std::string_view::npos)
        return associatedGUID.substr(slash + 1);
    if (const auto colon = associatedGUID.find(':'); colon != std::string_view::npos)
        return associatedGUID.substr(colon + 1);
    return associatedGUID;
}

void applyReactions(Walk& walk, const HandleRows& handles, ExtractionReport& report) {
    std::unordered_map<std::int64_t, Standing> byTarget;
    // The walk already took the rows by ascending time, equal times by row id.
    for (const auto& row : walk.reactionRows) {
        if (!row->associatedGUID || row->associatedGUID->empty()) {
            ++report.reactionsUnmatched;
            continue;
        }
        const std::string_view target = reactionTargetGUID(*row->associatedGUID);
        const std::int64_t index = target.empty() ? kNoMessage : walk.indexOfGUID.find(target).value_or(kNoMessage);
        const auto kind = reactionKindFromAssociatedType(row->associatedType);
        const auto change = reactionChange(row->associatedType);
        if (index == kNoMessage || !kind || !change) {
            ++report.reactionsUnmatched;
            continue;
        }
        const std::string key = senderKey(*row);

        if (!*change) {  // a removal takes away the sender's reaction, whatever its kind
            const auto standing = byTarget.find(index);
            if (standing == byTarget.end()) continue;
            const auto entry = findSender(standing->second, key);
            if (entry == standing->second.end()) continue;
            standing->second.erase(entry);
            ++report.reactionsRemoved;
            continue;
        }

        Reaction reaction;
        reaction.kind = *kind;
        if (*kind == ReactionKind::emoji) reaction.emoji = row->associatedEmoji;
        reaction.fromMe = row->isFromMe;
        if (!row->isFromMe) {
            if (const auto handle = handles.find(row->handleID); handle != handles.end())
                reaction.handle = handle->second.address;
        }
        reaction.date = AppleTime::date(row->date).value_or(walk.messages[static_cast<std::size_t>(index)].date);

        Standing& standing = byTarget[index];
        if (const auto entry = findSender(standing, key); entry != standing.end()) entry->second = std::move(reaction);
        else standing.emplace_back(key, std::move(reaction));
    }

    for (auto& [index, standing] : byTarget) {
        if (standing.empty()) continue;
        std::stable_sort(standing.begin(), standing.end(),
                         [](const auto& a, const auto& b) { return a.second.date < b.second.date; });
        auto& reactions = walk.messages[static_cast<std::size_t>(index)].reactions;
        reactions.reserve(standing.size());
        for (auto& entry : standing) reactions.push_back(std::move(entry.second));
        report.reactions += static_cast<std::int64_t>(standing.size());
    }
}

}  // namespace saylark::Extractor
