#include "SaylarkCore/extract/RowWalk.hpp"

#include <algorithm>
#include <deque>
#include <tuple>
#include <unordered_set>

#include <tbb/parallel_for.h>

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
class RowWalker {
public:
    RowWalker(ExtractionReport& report, const PreparedRows& rows) : report_(report), rowIDs_(rowIDSet(rows)) {
        // The guid views of indexOfGUID point into the messages, which
        // therefore never move once placed.
        LargeBuffers::reserve(walk_.messages, rows.size());
        walk_.indexOfGUID.reserve(rows.size());
    }

    // Takes a row: skips a repeat (of a taken row's id or identifier), sets a
    // reaction row aside, keeps the identifier of a row that makes no
    // message, numbers a message. Each is put in place before its identifier
    // is noted, so that the noted view points where it stays.
    void take(PreparedRow& row) {
        if (rowIDs_.contains(row.rowID)) return skipRepeat();
        switch (row.role) {
            case RowRole::reaction:
                walk_.reactionRows.push_back(std::move(row.reaction));
                if (!noteGUID(walk_.reactionRows.back()->guid, kNoMessage)) {
                    walk_.reactionRows.pop_back();
                    return skipRepeat();
                }
                break;
            case RowRole::otherAssociated:
            case RowRole::undated:
                if (!noteGUID(walk_.otherGUIDs.emplace_back(std::move(row.guid)), kNoMessage)) {
                    walk_.otherGUIDs.pop_back();
                    return skipRepeat();
                }
                if (row.role == RowRole::otherAssociated) ++report_.otherAssociated;
                break;
            case RowRole::message: {
                const auto id = static_cast<std::int64_t>(walk_.messages.size());
                Message& message = walk_.messages.emplace_back(std::move(row.message));
                if (!noteGUID(message.guid, id)) {
                    walk_.messages.pop_back();
                    return skipRepeat();
                }
                message.id = id;
                count(row.counts);
                if (row.repliesTo) walk_.pendingReplies.emplace_back(id, std::move(*row.repliesTo));
                break;
            }
        }
        rowIDs_.insert(row.rowID);
    }

    Walk finish() { return std::move(walk_); }

private:
    static RowIDSet rowIDSet(const PreparedRows& rows) {
        std::int64_t lowest = 0, highest = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            lowest = i == 0 ? rows[i].rowID : std::min(lowest, rows[i].rowID);
            highest = i == 0 ? rows[i].rowID : std::max(highest, rows[i].rowID);
        }
        return RowIDSet(lowest, highest, rows.size());
    }

    void skipRepeat() { ++report_.duplicatesSkipped; }

    // Notes the identifier of a row that is no repeat by row id, unless it
    // was noted before (the row is a repeat then); `guid` views text that
    // lasts as long as the walk.
    bool noteGUID(std::string_view guid, std::int64_t message) {
        return guid.empty() || walk_.indexOfGUID.try_emplace(guid, message).second;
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

    ExtractionReport& report_;
    RowIDSet rowIDs_;
    Walk walk_;
};

}  // namespace

PreparedRow prepareRow(RawMessage&& row, const RowContext& context) {
    PreparedRow out = prepareShape(row, context);
    if (out.role == RowRole::message) out.message.guid = std::move(row.guid);
    else out.guid = row.guid;
    if (out.role == RowRole::reaction) out.reaction = reactionOf(std::move(row));
    return out;
}

PreparedRow prepareRow(const RawMessage& row, const RowContext& context) {
    PreparedRow out = prepareShape(row, context);
    (out.role == RowRole::message ? out.message.guid : out.guid) = row.guid;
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
    std::vector<TimeKey> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keys.push_back(timeKey(rows[i], i));
    std::sort(keys.begin(), keys.end(), [](const TimeKey& a, const TimeKey& b) {
        return std::tie(a.seconds, a.nanos, a.rowID, a.position) < std::tie(b.seconds, b.nanos, b.rowID, b.position);
    });
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const auto& k : keys) order.push_back(k.position);
    return order;
}

Walk walkRows(PreparedRows&& rows, ExtractionReport& report, const Progress& progress) {
    const std::vector<std::size_t> order = walkOrder(rows);
    RowWalker walker(report, rows);
    std::vector<std::size_t> left(rows.batchCount());
    for (std::size_t b = 0; b < left.size(); ++b) left[b] = rows.batchSize(b);
    const double total = static_cast<double>(std::max<std::size_t>(rows.size(), 1));
    // Freed batches go back to the system now and then, so that the messages
    // taken from them can grow into that memory rather than beside it.
    constexpr std::size_t kReleasesBetweenReturns = 64;
    std::size_t released = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (progress && i % kProgressRowStep == 0) progress(Phase::decoding, static_cast<double>(i) / total);
        walker.take(rows[order[i]]);
        const std::size_t batch = rows.batchOf(order[i]);
        if (--left[batch] != 0) continue;
        rows.release(batch);
        if (++released % kReleasesBetweenReturns == 0) LargeBuffers::returnFreedMemory();
    }
    return walker.finish();
}

}  // namespace saylark::Extractor
