#pragma once
// The making of a conversation's messages from its rows, in two steps: every
// row is prepared on its own (its text decoded, its attachments looked up,
// its message built), which any number of threads may do at once for
// different rows; then one walk over the prepared rows in time order drops
// repeats, numbers the messages, and replays replies and reactions once
// every message exists. Used by the extraction run; exposed for its tests.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "SaylarkCore/extract/Extractor.hpp"
#include "SaylarkCore/extract/GUIDIndex.hpp"

namespace saylark::Extractor {

// What a row becomes in the walk.
enum class RowRole : std::uint8_t { message, reaction, otherAssociated, undated };

// What the walk adds to the report for the message of a row, as bits.
enum RowCount : std::uint8_t {
    countTextFromColumn = 1 << 0,
    countTextFromBody = 1 << 1,
    countDecodedByFoundation = 1 << 2,
    countDecodedByOwn = 1 << 3,
    countDecoderMismatch = 1 << 4,
    countUndecodable = 1 << 5,
    countEmptyNoAttachment = 1 << 6,
};

// One row made ready for the walk, without its bulky columns.
struct PreparedRow {
    std::int64_t rowID = 0;
    std::int64_t date = 0;  // raw, for the walk order
    RowRole role = RowRole::undated;
    std::uint8_t counts = 0;               // RowCount bits, for a message row
    std::string guid;                      // the row's identifier; a message row's goes into its message when placed
    Message message;                       // a message row's message, its id and identifier not yet set
    std::optional<std::string> repliesTo;  // a message row's thread originator
    std::unique_ptr<RawMessage> reaction;  // a reaction row, without its body and summary
};

// What every preparation reads: the conversation's attachment and handle
// rows, and whether bodies are decoded both ways and the detectors run.
struct RowContext {
    const AttachmentRows& attachments;
    const HandleRows& handles;
    bool verifyDecoders = true;
    bool detect = false;  // also run the detectors on the message and give it an attachment's place
};

// Prepares one row. Safe to call from many threads at once.
PreparedRow prepareRow(RawMessage&& row, const RowContext& context);
PreparedRow prepareRow(const RawMessage& row, const RowContext& context);

// Rows are read and prepared in batches of this many.
inline constexpr std::size_t kBatchRows = 1024;

// Prepared rows in row order, held in the batches they were made in, of any
// sizes (mostly kBatchRows; a read in slices ends each slice with a short one).
class PreparedRows {
public:
    // Appends a batch; an empty one adds nothing.
    void add(std::vector<PreparedRow>&& batch) {
        if (batch.empty()) return;
        firsts_.push_back(size_);
        size_ += batch.size();
        batches_.push_back(std::move(batch));
        while (blockStarts_.size() * kBatchRows < size_) blockStarts_.push_back(batches_.size() - 1);
    }
    std::size_t size() const { return size_; }
    std::size_t batchCount() const { return batches_.size(); }
    std::size_t batchSize(std::size_t batch) const {
        return (batch + 1 < firsts_.size() ? firsts_[batch + 1] : size_) - firsts_[batch];
    }
    std::size_t batchOf(std::size_t i) const {
        // From the batch that holds the first row of i's block of kBatchRows
        // rows, on past the (few) batches that start within the block.
        std::size_t batch = blockStarts_[i / kBatchRows];
        while (batch + 1 < firsts_.size() && firsts_[batch + 1] <= i) ++batch;
        return batch;
    }
    // Frees a batch whose rows are no longer needed; its rows must not be
    // touched again.
    void release(std::size_t batch) { std::vector<PreparedRow>().swap(batches_[batch]); }
    PreparedRow& operator[](std::size_t i) {
        const std::size_t batch = batchOf(i);
        return batches_[batch][i - firsts_[batch]];
    }
    const PreparedRow& operator[](std::size_t i) const {
        const std::size_t batch = batchOf(i);
        return batches_[batch][i - firsts_[batch]];
    }

private:
    std::vector<std::vector<PreparedRow>> batches_;
    std::vector<std::size_t> firsts_;       // each batch's first row
    std::vector<std::size_t> blockStarts_;  // for rows j * kBatchRows, the batch that holds them
    std::size_t size_ = 0;
};

// Every row prepared, on all processors, in row order.
PreparedRows prepareRows(std::span<const RawMessage> rows, const RowContext& context);

// An identifier of indexOfGUID that belongs to no message.
inline constexpr std::int64_t kNoMessage = -1;

// What the walk leaves for the later steps. The views point into the
// identifiers it holds: its own copy of the messages' ones, the reaction
// rows and the others.
struct Walk {
    std::vector<Message> messages;
    std::vector<std::unique_ptr<RawMessage>> reactionRows;  // in walk order
    // The identifiers of the messages, one after another.
    std::vector<char> guidText;
    // The identifiers of the rows that make no message and have no reaction.
    std::deque<std::string> otherGUIDs;
    // Every taken row's identifier: its message's index, or kNoMessage.
    GUIDIndex indexOfGUID;
    std::vector<std::pair<std::int64_t, std::string>> pendingReplies;  // message index, answered guid
};

// The positions of the rows in walk order: ascending by the time each row's
// date stands for (seconds and nanoseconds alike), equal times by row id.
std::vector<std::size_t> walkOrder(const PreparedRows& rows);

// Walks the prepared rows in walk order: drops repeats, undated and other
// associated rows, sets reaction rows aside and numbers the message of every
// other row. Reports (decoding, i / n) before every kProgressRowStep rows,
// on the calling thread. The order is found and the messages are moved into
// place on all processors; which row of a repeat is kept and every number
// follow from the order alone, so the result is the same on any number of
// them. The rows are taken a few batches at a time and each batch is freed
// once the walk has placed all its rows: the rows come nearly in walk order,
// so the prepared rows and the messages taken from them do not pile up side
// by side.
Walk walkRows(PreparedRows&& rows, ExtractionReport& report, const Progress& progress);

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
