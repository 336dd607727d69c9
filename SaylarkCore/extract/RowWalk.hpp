#pragma once
// The single walk over a conversation's message rows that makes the messages,
// and the replay of replies and reactions once every message exists. Used by
// the extraction run; exposed for its tests.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "SaylarkCore/extract/Extractor.hpp"

namespace saylark::Extractor {

// What the walk leaves for the later steps. The views point into the rows
// walked, which must outlive it.
struct Walk {
    std::vector<Message> messages;
    std::vector<const RawMessage*> reactionRows;  // in walk order
    std::unordered_map<std::string_view, std::int64_t> indexOfGUID;
    std::vector<std::pair<std::int64_t, std::string_view>> pendingReplies;  // message index, answered guid
};

// The positions of the rows in walk order: ascending by the time each row's
// date stands for (seconds and nanoseconds alike), equal times by row id.
std::vector<std::size_t> walkOrder(std::span<const RawMessage> rows);

// Walks the rows in walk order: drops repeats, undated and other associated
// rows, sets reaction rows aside and makes a message of every other row.
Walk walkRows(std::span<const RawMessage> rows, const AttachmentRows& attachments, const HandleRows& handles,
              bool verifyDecoders, ExtractionReport& report, const Progress& progress);

// Points every reply at the message it answers, when that is in the archive
// and not the reply itself.
void linkReplies(Walk& walk, ExtractionReport& report);

// The identifier of the message a reaction row points at: after the last "/",
// else after the first ":", else the whole text.
std::string_view reactionTargetGUID(std::string_view associatedGUID);

// Replays the reaction rows in time order, keeping one standing reaction per
// sender and message, and hangs them on their messages sorted by date.
void applyReactions(Walk& walk, const HandleRows& handles, ExtractionReport& report);

}  // namespace saylark::Extractor
