#include "SaylarkCore/extract/RowWalk.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_set>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "SaylarkCore/archive/RawValueMapping.hpp"
#include "SaylarkCore/extract/AttachmentPlaces.hpp"
#include "SaylarkCore/extract/Detectors.hpp"
#include "SaylarkCore/extract/MessageRules.hpp"
#include "SaylarkCore/messages/AppleTime.hpp"
#include "SaylarkCore/messages/TypedStream.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark::Extractor {

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// A stored time as exact whole seconds and nanoseconds, so that rows stored
// in seconds and rows stored in nanoseconds compare by the time they mean.
struct TimeKey {
    std::int64_t seconds = 0;
    std::int64_t nanos = 0;
    std::int64_t rowID = 0;
    std::size_t position = 0;
};

TimeKey timeKey(const PreparedRow& row, std::size_t position) {
    const std::int64_t v = row.date;
    if (v <= AppleTime::kSecondsLimit && v >= -AppleTime::kSecondsLimit) return {v, 0, row.rowID, position};
    std::int64_t seconds = v / kNanosPerSecond;
    std::int64_t nanos = v % kNanosPerSecond;
    if (nanos < 0) {
        seconds -= 1;
        nanos += kNanosPerSecond;
    }
    return {seconds, nanos, row.rowID, position};
}

bool isReactionType(std::int64_t type) {
    return type == 1000 || (type >= 2000 && type <= 2007) || (type >= 3000 && type <= 3007);
}

bool isPresentText(const std::optional<std::string>& text) { return text && !text->empty(); }

// The row's text and the counter bits of where it came from: the text
// column, else the archived body.
std::string textOf(const RawMessage& row, bool verify, std::uint8_t& counts) {
    std::string text = TypedStream::clean(row.text.value_or(""));
    if (!text.empty()) {
        counts |= countTextFromColumn;
        return text;
    }
    if (!row.body) return text;
    const std::span<const std::uint8_t> body(*row.body);
    if (verify) {
        const auto both = TypedStream::decodeBoth(body);
        if (both.foundation) {
            counts |= countDecodedByFoundation;
            text = TypedStream::clean(*both.foundation);
            if (both.own && TypedStream::clean(*both.own) != text) counts |= countDecoderMismatch;
        } else if (both.own) {
            counts |= countDecodedByOwn;
            text = TypedStream::clean(*both.own);
        } else {
            counts |= countUndecodable;
        }
    } else if (const auto decoded = TypedStream::decode(body)) {
        counts |= decoded->decoder == TypedStream::Decoder::foundation ? countDecodedByFoundation : countDecodedByOwn;
        text = TypedStream::clean(decoded->text);
    } else {
        counts |= countUndecodable;
    }
    if (!text.empty()) counts |= countTextFromBody;
    return text;
}

MessageKind kindOf(const RawMessage& row, const Message& m) {
    if (row.itemType != 0 || row.groupActionType != 0) return MessageKind::system;
    if (row.isAudio) return MessageKind::audio;
    if (isPresentText(row.balloonBundleID) && row.balloonBundleID->find("URLBalloonProvider") == std::string::npos)
        return MessageKind::app;
    if (!m.text.empty() || m.attachments.empty()) return MessageKind::text;
    if (allStickers(m.attachments)) return MessageKind::sticker;
    return MessageKind::media;
}

// The message of a dated row that is neither a reaction nor associated.
Message makeMessage(const RawMessage& row, Date date, const RowContext& context, std::uint8_t& counts) {
    Message m;
    m.date = date;
    m.fromMe = row.isFromMe;
    m.text = textOf(row, context.verifyDecoders, counts);
    if (const auto it = context.attachments.find(row.rowID); it != context.attachments.end())
        m.attachments = makeAttachments(it->second);

    const SummaryFlags summary = row.summaryInfo ? summaryFlags(*row.summaryInfo) : SummaryFlags{};
    m.unsent = row.dateRetracted > 0 || (summary.retracted && m.text.empty() && m.attachments.empty());
    m.edited = !m.unsent && (row.dateEdited > 0 || summary.edited);

    const auto handle = context.handles.find(row.handleID);
    if (handle != context.handles.end()) m.handle = handle->second.address;

    m.kind = kindOf(row, m);
    if (m.kind == MessageKind::system && m.text.empty())
        m.text = systemEventText(row.itemType, row.groupActionType, row.isFromMe);
    if (m.kind == MessageKind::app) m.app = appName(*row.balloonBundleID);
    if (m.kind == MessageKind::text && m.text.empty() && m.attachments.empty() && !m.unsent)
        counts |= countEmptyNoAttachment;

    if (row.service) m.service = serviceFromName(*row.service);
    else if (handle != context.handles.end()) m.service = serviceFromName(rawValue(handle->second.service));
    else m.service = serviceFromName(std::nullopt);

    if (auto subject = cleanSubject(row.subject); subject && !subject->empty()) m.subject = std::move(subject);
    m.effect = effectName(row.expressiveStyle);

    if (context.detect) {
        Detectors::apply(Detectors::scanText(m.text), m);
        if (!m.place) m.place = firstAttachmentPlace(m.attachments);
    }
    return m;
}

// Everything but the parts that a moved or a copied row hand over.
PreparedRow prepareShape(const RawMessage& row, const RowContext& context) {
    PreparedRow out;
    out.rowID = row.rowID;
    out.date = row.date;
    if (isReactionType(row.associatedType)) {
        out.role = RowRole::reaction;
    } else if (row.associatedType > 999 && isPresentText(row.associatedGUID)) {
        out.role = RowRole::otherAssociated;
    } else if (const auto date = AppleTime::date(row.date)) {
        out.role = RowRole::message;
        out.message = makeMessage(row, *date, context, out.counts);
        if (isPresentText(row.threadOriginatorGUID)) out.repliesTo = row.threadOriginatorGUID;
    }
    return out;
}

// Keeps of a reaction row what applying it reads.
std::unique_ptr<RawMessage> reactionOf(RawMessage&& row) {
    auto kept = std::make_unique<RawMessage>(std::move(row));
    kept->body.reset();
    kept->summaryInfo.reset();
    kept->text.reset();
    return kept;
}

// The row ids a walk has taken: a bit for each id where the ids lie close
// together, as a database's row ids do, else a hash set.
class RowIDSet {
public:
    RowIDSet(std::int64_t lowest, std::int64_t highest, std::size_t count) : lowest_(lowest) {
        const auto span = static_cast<std::uint64_t>(highest) - static_cast<std::uint64_t>(lowest);
        if (count != 0 && highest >= lowest && span / 64 < count + 4096) bits_.assign(span / 64 + 1, 0);
        else hashed_.reserve(count);
    }
    bool contains(std::int64_t id) const {
        if (bits_.empty()) return hashed_.contains(id);
        const std::uint64_t at = offset(id);
        return at / 64 < bits_.size() && (bits_[at / 64] >> (at % 64) & 1) != 0;
    }
    // Only ids between the lowest and the highest given.
    void insert(std::int64_t id) {
        if (bits_.empty()) hashed_.insert(id);
        else bits_[offset(id) / 64] |= std::uint64_t(1) << (offset(id) % 64);
    }

private:
    std::uint64_t offset(std::int64_t id) const {
        return static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(lowest_);
    }

    std::int64_t lowest_;
    std::vector<std::uint64_t> bits_;
    std::unordered_set<std::int64_t> hashed_;
};

// Makes the messages of one walk, keeping its working state and counters.
// The rows are taken a stretch of the walk order at a time, three stretches
// in flight at once: while the calling thread decides the fate and number of
// every row of one stretch in order, what each row of the next stretch shows
// the walk (its identifier copied into the walk's own text) is gathered on
// the other processors, and the messages of the last stretch are moved into
// place there and the batches it used up freed.
class RowWalker {
public:
    RowWalker(ExtractionReport& report, const PreparedRows& rows) : report_(report), rowIDs_(rowIDSet(rows)) {
        // The views of indexOfGUID point into guidText, which therefore gets
        // room for every message row's identifier now and never grows. The
        // lists the placing writes into while the walk goes on never move.
        walk_.guidText.resize(messageGUIDBytes(rows));
        LargeBuffers::reserve(walk_.messages, rows.size());
        LargeBuffers::reserve(walk_.pendingReplies, rows.size());
        LargeBuffers::reserveToFill(messageRows_, rows.size());
        walk_.indexOfGUID = GUIDIndex(rows.size());
        left_.resize(rows.batchCount());
        for (std::size_t b = 0; b < left_.size(); ++b) left_[b] = rows.batchSize(b);
    }

    ~RowWalker() {
        backing_.wait();
        behind_.wait();
        returning_.wait();
    }

    // Takes every row in walk order, reporting (decoding, i / n) before
    // every kProgressRowStep rows.
    void walk(PreparedRows& rows, const std::vector<std::size_t>& order, const Progress& progress) {
        const std::size_t n = order.size();
        const double total = static_cast<double>(std::max<std::size_t>(n, 1));
        const auto endOf = [n](std::size_t begin) { return std::min(n, begin + kStretchRows); };
        gather(rows, order, 0, endOf(0), stretches_[0]);
        for (std::size_t begin = 0, k = 0; begin < n; begin += kStretchRows, ++k) {
            const std::size_t end = endOf(begin);
            for (std::size_t step = begin; progress && step < end; step += kProgressRowStep)
                progress(Phase::decoding, static_cast<double>(step) / total);
            backMessages(end - begin);
            // Only the gathering is waited for here: the calling thread is
            // the walk's one serial path and takes on no other work meanwhile.
            tbb::this_task_arena::isolate([&] {
                tbb::task_group ahead;
                if (end < n) ahead.run([&] { gather(rows, order, end, endOf(end), stretches_[(k + 1) % 2]); });
                take(rows, order, begin, end, stretches_[k % 2]);
                ahead.wait();
            });
            behind_.wait();
            returnFreedMemoryNowAndThen();
            behind_.run(
                [this, &rows, &order, begin, end, to = messageRows_.size(), replies = walk_.pendingReplies.size()] {
                    place(rows, to, replies);
                    releaseUsedUp(rows, order, begin, end);
                });
        }
        behind_.wait();
    }

    Walk finish() {
        backing_.wait();
        behind_.wait();
        returning_.wait();
        return std::move(walk_);
    }

private:
    // What the walk reads of a row to decide its fate.
    struct Step {
        std::int64_t rowID = 0;
        std::string_view guid;   // a message row's into guidText, else into the row
        std::uint64_t hash = 0;  // of the identifier, for the index
        RowRole role = RowRole::undated;
        std::uint8_t counts = 0;
        bool replies = false;  // a message row that answers another
    };
    // The steps of one stretch, and where each message row's identifier goes in guidText.
    struct Stretch {
        std::vector<Step> steps;
        std::vector<std::size_t> offsets;
    };

    // Each stretch starts at a progress step.
    static constexpr std::size_t kStretchRows = 4 * kProgressRowStep;
    // The storage of the messages of this many rows past the stretch being
    // taken is backed ahead of them.
    static constexpr std::size_t kBackedAhead = kStretchRows;
    static constexpr std::size_t kLookAhead = 16;
    // Freed memory goes back to the system after this many freed batches.
    static constexpr std::size_t kReleasesBetweenReturns = 16;

    static RowIDSet rowIDSet(const PreparedRows& rows) {
        using Bounds = std::pair<std::int64_t, std::int64_t>;  // lowest, highest
        constexpr Bounds none{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
        const Bounds bounds = tbb::parallel_reduce(
            tbb::blocked_range<std::size_t>(0, rows.size(), 4096), none,
            [&](const auto& range, Bounds b) {
                for (std::size_t i = range.begin(); i != range.end(); ++i)
                    b = {std::min(b.first, rows[i].rowID), std::max(b.second, rows[i].rowID)};
                return b;
            },
            [](const Bounds& a, const Bounds& b) {
                return Bounds{std::min(a.first, b.first), std::max(a.second, b.second)};
            });
        return rows.size() == 0 ? RowIDSet(0, -1, 0) : RowIDSet(bounds.first, bounds.second, rows.size());
    }

    // Backs the storage of the messages the next `rows` rows and those after
    // them can make with memory, on other threads, so that placing them
    // seldom waits for the kernel to clear their pages. While the last
    // backing still runs, the next is left to a later stretch.
    void backMessages(std::size_t rows) {
        const std::size_t upTo = std::min(walk_.messages.capacity(), messageRows_.size() + rows + kBackedAhead);
        if (upTo <= backed_ || backingRuns_.exchange(true)) return;
        Message* const from = walk_.messages.data() + backed_;
        const std::size_t bytes = (upTo - backed_) * sizeof(Message);
        backed_ = upTo;
        backing_.run([this, from, bytes] {
            LargeBuffers::populateOnAllCores(from, bytes);
            backingRuns_ = false;
        });
    }

    static std::size_t messageGUIDBytes(const PreparedRow& row) {
        return row.role == RowRole::message ? row.guid.size() : 0;
    }

    // The length of the identifiers of all message rows together.
    static std::size_t messageGUIDBytes(const PreparedRows& rows) {
        return tbb::parallel_reduce(
            tbb::blocked_range<std::size_t>(0, rows.size(), 1024), std::size_t(0),
            [&](const auto& range, std::size_t sum) {
                for (std::size_t i = range.begin(); i != range.end(); ++i) sum += messageGUIDBytes(rows[i]);
                return sum;
            },
            std::plus<>());
    }

    // The steps of the rows at walk positions [begin, end), the message
    // rows' identifiers copied into guidText one after another.
    void gather(const PreparedRows& rows, const std::vector<std::size_t>& order, std::size_t begin, std::size_t end,
                Stretch& into) {
        // Plain references, not a structured binding: clang before 16 cannot
        // capture a binding in a lambda.
        std::vector<Step>& steps = into.steps;
        auto& offsets = into.offsets;
        steps.resize(end - begin);
        offsets.resize(end - begin);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(begin, end, 256), [&](const auto& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                const PreparedRow& row = rows[order[i]];
                const std::string_view guid = row.guid;
                steps[i - begin] =
                    Step{row.rowID, guid, GUIDIndex::hashOf(guid), row.role, row.counts, row.repliesTo.has_value()};
                offsets[i - begin] = messageGUIDBytes(row);
            }
        });
        for (std::size_t& offset : offsets) textUsed_ += std::exchange(offset, textUsed_);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, end - begin, 256), [&](const auto& range) {
            for (std::size_t k = range.begin(); k != range.end(); ++k) {
                Step& step = steps[k];
                if (step.role != RowRole::message) continue;
                char* const text = walk_.guidText.data() + offsets[k];
                std::copy(step.guid.begin(), step.guid.end(), text);
                step.guid = std::string_view(text, step.guid.size());
            }
        });
    }

    // Takes the rows at walk positions [begin, end) of `order`, in order, by
    // their gathered steps.
    void take(PreparedRows& rows, const std::vector<std::size_t>& order, std::size_t begin, std::size_t end,
              const Stretch& stretch) {
        const std::vector<Step>& steps = stretch.steps;
        for (std::size_t i = begin; i < end; ++i) {
            // The index slot of a row a little ahead is on its way while this one is taken.
            if (i + kLookAhead < end) walk_.indexOfGUID.prefetch(steps[i + kLookAhead - begin].hash);
            take(rows, order[i], steps[i - begin]);
        }
    }

    // Takes a row: skips a repeat (of a taken row's id or identifier), sets a
    // reaction row aside, keeps the identifier of a row that makes no
    // message, numbers a message (moved into place by place()). Each
    // identifier is where it stays before it is noted, so that the noted view
    // keeps pointing at it. Of the rows themselves only those that make no
    // message are read here; for the others the step says all.
    void take(PreparedRows& rows, std::size_t position, const Step& step) {
        if (rowIDs_.contains(step.rowID)) return skipRepeat();
        switch (step.role) {
        case RowRole::reaction:
            walk_.reactionRows.push_back(std::move(rows[position].reaction));
            if (!noteGUID(walk_.reactionRows.back()->guid, step.hash, kNoMessage)) {
                walk_.reactionRows.pop_back();
                return skipRepeat();
            }
            break;
        case RowRole::otherAssociated:
        case RowRole::undated:
            if (!noteGUID(walk_.otherGUIDs.emplace_back(std::move(rows[position].guid)), step.hash, kNoMessage)) {
                walk_.otherGUIDs.pop_back();
                return skipRepeat();
            }
            if (step.role == RowRole::otherAssociated) ++report_.otherAssociated;
            break;
        case RowRole::message: {
            const auto id = static_cast<std::int64_t>(messageRows_.size());
            if (!noteGUID(step.guid, step.hash, id)) return skipRepeat();
            messageRows_.push_back(position);
            if (step.replies) walk_.pendingReplies.emplace_back(id, std::string());  // its identifier comes in place()
            count(step.counts);
            break;
        }
        }
        rowIDs_.insert(step.rowID);
    }

    // Moves the messages numbered before `to` and not yet placed from their
    // rows into place, and the identifiers they answer into the pending
    // replies before `replies`, on all processors. The walk goes on
    // meanwhile: the lists written here were given all their room at the
    // start, and the walk only appends to them.
    void place(PreparedRows& rows, std::size_t to, std::size_t replies) {
        const std::size_t from = walk_.messages.size();
        // Their storage is backed with memory in one call into the kernel
        // rather than a trap per page.
        LargeBuffers::populate(walk_.messages.data() + from, (to - from) * sizeof(Message));
        walk_.messages.resize(to);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(from, to, 256), [&](const auto& range) {
            for (std::size_t k = range.begin(); k != range.end(); ++k) {
                Message& message = walk_.messages[k];
                PreparedRow& row = rows[messageRows_[k]];
                message = std::move(row.message);
                message.id = static_cast<std::int64_t>(k);
                message.guid = row.guid;
            }
        });
        auto& pending = walk_.pendingReplies;
        tbb::parallel_for(tbb::blocked_range<std::size_t>(placedReplies_, replies, 256), [&](const auto& range) {
            for (std::size_t r = range.begin(); r != range.end(); ++r) {
                auto& [index, answered] = pending[r];
                answered = std::move(*rows[messageRows_[static_cast<std::size_t>(index)]].repliesTo);
            }
        });
        placedReplies_ = replies;
    }

    // Frees the batches whose last rows were at walk positions [begin, end).
    void releaseUsedUp(PreparedRows& rows, const std::vector<std::size_t>& order, std::size_t begin, std::size_t end) {
        usedUp_.clear();
        for (std::size_t i = begin; i < end; ++i)
            if (const std::size_t batch = rows.batchOf(order[i]); --left_[batch] == 0) usedUp_.push_back(batch);
        tbb::parallel_for(std::size_t(0), usedUp_.size(), [&](std::size_t b) { rows.release(usedUp_[b]); });
        released_ += usedUp_.size();
    }

    // Freed memory goes back to the system now and then, on another thread,
    // so that the placed messages can grow into it rather than beside it; a
    // return that comes due while the last one still runs is left to the next.
    void returnFreedMemoryNowAndThen() {
        if (released_ - returnedAt_ < kReleasesBetweenReturns || returnRuns_.exchange(true)) return;
        returnedAt_ = released_;
        returning_.run([this] {
            LargeBuffers::returnFreedMemory();
            returnRuns_ = false;
        });
    }

    void skipRepeat() { ++report_.duplicatesSkipped; }

    // Notes the identifier of a row that is no repeat by row id, unless it
    // was noted before (the row is a repeat then); `guid` views text that
    // lasts as long as the walk.
    bool noteGUID(std::string_view guid, std::uint64_t hash, std::int64_t message) {
        return guid.empty() || walk_.indexOfGUID.insert(guid, hash, message);
    }

    void count(std::uint8_t counts) {
        const std::pair<RowCount, std::int64_t ExtractionReport::*> counters[] = {
            {countTextFromColumn, &ExtractionReport::textFromColumn},
            {countTextFromBody, &ExtractionReport::textFromBody},
            {countDecodedByFoundation, &ExtractionReport::decodedByFoundation},
            {countDecodedByOwn, &ExtractionReport::decodedByOwn},
            {countDecoderMismatch, &ExtractionReport::decoderMismatches},
            {countUndecodable, &ExtractionReport::undecodable},
            {countEmptyNoAttachment, &ExtractionReport::emptyNoAttachment},
        };
        for (const auto& [bit, counter] : counters)
            if (counts & bit) ++(report_.*counter);
    }

    // Of the calling thread.
    ExtractionReport& report_;
    RowIDSet rowIDs_;
    std::vector<std::size_t> messageRows_;  // the row position of every numbered message
    Stretch stretches_[2];                  // of the stretch being taken and the next one
    std::size_t backed_ = 0;                // the messages whose storage is backed, or being backed
    std::atomic<bool> backingRuns_{false};
    // Of the gathering.
    std::size_t textUsed_ = 0;
    // Of the placing and freeing.
    std::size_t placedReplies_ = 0;  // the pending replies whose identifiers are in place
    std::vector<std::size_t> left_;  // of each batch, the rows not yet placed
    std::vector<std::size_t> usedUp_;
    std::size_t released_ = 0;
    // Of the calling thread again.
    std::size_t returnedAt_ = 0;
    std::atomic<bool> returnRuns_{false};
    Walk walk_;
    tbb::task_group backing_, behind_, returning_;
};

}  // namespace

PreparedRow prepareRow(RawMessage&& row, const RowContext& context) {
    PreparedRow out = prepareShape(row, context);
    if (out.role == RowRole::message) out.guid = std::move(row.guid);
    else out.guid = row.guid;
    if (out.role == RowRole::reaction) out.reaction = reactionOf(std::move(row));
    return out;
}

PreparedRow prepareRow(const RawMessage& row, const RowContext& context) {
    PreparedRow out = prepareShape(row, context);
    out.guid = row.guid;
    if (out.role == RowRole::reaction) out.reaction = reactionOf(RawMessage(row));
    return out;
}

PreparedRows prepareRows(std::span<const RawMessage> rows, const RowContext& context) {
    std::vector<std::vector<PreparedRow>> batches((rows.size() + kBatchRows - 1) / kBatchRows);
    tbb::parallel_for(std::size_t(0), batches.size(), [&](std::size_t b) {
        const auto batch = rows.subspan(b * kBatchRows, std::min(kBatchRows, rows.size() - b * kBatchRows));
        batches[b].reserve(batch.size());
        for (const RawMessage& row : batch) batches[b].push_back(prepareRow(row, context));
    });
    PreparedRows out;
    for (auto& batch : batches) out.add(std::move(batch));
    return out;
}

std::vector<std::size_t> walkOrder(const PreparedRows& rows) {
    // A row's time key packed for the sort (a conversation's rows are held in
    // memory, far fewer than 2^32 of them), and made on all processors
    // straight into storage left unset: clearing it first would take one
    // thread through every page.
    struct SortKey {
        std::int64_t seconds;
        std::int64_t rowID;
        std::uint32_t nanos;
        std::uint32_t position;
    };
    const std::size_t n = rows.size();
    const auto keys = std::make_unique_for_overwrite<SortKey[]>(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const auto& range) {
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
            const TimeKey key = timeKey(rows[i], i);
            keys[i] =
                SortKey{key.seconds, key.rowID, static_cast<std::uint32_t>(key.nanos), static_cast<std::uint32_t>(i)};
        }
    });
    // Every key is distinct (its position last), so the order is one and the same
    // however the sort splits its work.
    tbb::parallel_sort(keys.get(), keys.get() + n, [](const SortKey& a, const SortKey& b) {
        return std::tie(a.seconds, a.nanos, a.rowID, a.position) < std::tie(b.seconds, b.nanos, b.rowID, b.position);
    });
    std::vector<std::size_t> order;
    LargeBuffers::reserveToFill(order, n);
    order.resize(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const auto& range) {
        for (std::size_t i = range.begin(); i != range.end(); ++i) order[i] = keys[i].position;
    });
    return order;
}

Walk walkRows(PreparedRows&& rows, ExtractionReport& report, const Progress& progress) {
    // Beside the finding of the order, what was freed before the walk (a
    // read's row buffers) goes back to the system, and the walker makes its
    // room.
    std::optional<RowWalker> walker;
    std::vector<std::size_t> order;
    tbb::task_group beside;
    beside.run([] { LargeBuffers::returnFreedMemory(); });
    beside.run([&] { walker.emplace(report, rows); });
    tbb::this_task_arena::isolate([&] { order = walkOrder(rows); });
    beside.wait();
    walker->walk(rows, order, progress);
    return walker->finish();
}

}  // namespace saylark::Extractor
