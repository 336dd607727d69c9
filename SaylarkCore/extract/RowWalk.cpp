#include "SaylarkCore/extract/RowWalk.hpp"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "SaylarkCore/archive/RawValueMapping.hpp"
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

TimeKey timeKey(const RawMessage& row, std::size_t position) {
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

// Makes the messages of one walk, keeping its working state and counters.
class RowWalker {
public:
    RowWalker(const AttachmentRows& attachments, const HandleRows& handles, bool verifyDecoders,
              ExtractionReport& report, std::size_t rowCount)
        : attachments_(attachments), handles_(handles), verify_(verifyDecoders), report_(report) {
        LargeBuffers::reserve(walk_.messages, rowCount);
        rowIDs_.reserve(rowCount);
        guids_.reserve(rowCount);
        walk_.indexOfGUID.reserve(rowCount);
    }

    void take(const RawMessage& row) {
        if (isRepeat(row)) {
            ++report_.duplicatesSkipped;
            return;
        }
        if (isReactionType(row.associatedType)) {
            walk_.reactionRows.push_back(&row);
            return;
        }
        if (row.associatedType > 999 && isPresentText(row.associatedGUID)) {
            ++report_.otherAssociated;
            return;
        }
        const auto date = AppleTime::date(row.date);
        if (!date) return;
        append(row, *date);
    }

    Walk finish() { return std::move(walk_); }

private:
    // Notes the row and tells whether its row id or identifier was seen before.
    bool isRepeat(const RawMessage& row) {
        if (rowIDs_.contains(row.rowID)) return true;
        if (!row.guid.empty()) {
            if (!guids_.insert(row.guid).second) return true;
        }
        rowIDs_.insert(row.rowID);
        return false;
    }

    std::string textOf(const RawMessage& row) {
        std::string text = TypedStream::clean(row.text.value_or(""));
        if (!text.empty()) {
            ++report_.textFromColumn;
            return text;
        }
        if (!row.body) return text;
        const std::span<const std::uint8_t> body(*row.body);
        if (verify_) {
            const auto both = TypedStream::decodeBoth(body);
            if (both.foundation) {
                ++report_.decodedByFoundation;
                text = TypedStream::clean(*both.foundation);
                if (both.own && TypedStream::clean(*both.own) != text) ++report_.decoderMismatches;
            } else if (both.own) {
                ++report_.decodedByOwn;
                text = TypedStream::clean(*both.own);
            } else {
                ++report_.undecodable;
            }
        } else if (const auto decoded = TypedStream::decode(body)) {
            ++(decoded->decoder == TypedStream::Decoder::foundation ? report_.decodedByFoundation
                                                                     : report_.decodedByOwn);
            text = TypedStream::clean(decoded->text);
        } else {
            ++report_.undecodable;
        }
        if (!text.empty()) ++report_.textFromBody;
        return text;
    }

    static MessageKind kindOf(const RawMessage& row, const Message& m) {
        if (row.itemType != 0 || row.groupActionType != 0) return MessageKind::system;
        if (row.isAudio) return MessageKind::audio;
        if (isPresentText(row.balloonBundleID) && row.balloonBundleID->find("URLBalloonProvider") == std::string::npos)
            return MessageKind::app;
        if (!m.text.empty() || m.attachments.empty()) return MessageKind::text;
        if (allStickers(m.attachments)) return MessageKind::sticker;
        return MessageKind::media;
    }

    void append(const RawMessage& row, Date date) {
        Message m;
        m.id = static_cast<std::int64_t>(walk_.messages.size());
        m.guid = row.guid;
        m.date = date;
        m.fromMe = row.isFromMe;
        m.text = textOf(row);
        if (const auto it = attachments_.find(row.rowID); it != attachments_.end())
            m.attachments = makeAttachments(it->second);

        const SummaryFlags summary =
            row.summaryInfo ? summaryFlags(*row.summaryInfo) : SummaryFlags{};
        m.unsent = row.dateRetracted > 0 || (summary.retracted && m.text.empty() && m.attachments.empty());
        m.edited = !m.unsent && (row.dateEdited > 0 || summary.edited);

        const auto handle = handles_.find(row.handleID);
        if (handle != handles_.end()) m.handle = handle->second.address;

        m.kind = kindOf(row, m);
        if (m.kind == MessageKind::system && m.text.empty())
            m.text = systemEventText(row.itemType, row.groupActionType, row.isFromMe);
        if (m.kind == MessageKind::app) m.app = appName(*row.balloonBundleID);
        if (m.kind == MessageKind::text && m.text.empty() && m.attachments.empty() && !m.unsent)
            ++report_.emptyNoAttachment;

        if (row.service) m.service = serviceFromName(*row.service);
        else if (handle != handles_.end()) m.service = serviceFromName(rawValue(handle->second.service));
        else m.service = serviceFromName(std::nullopt);

        if (auto subject = cleanSubject(row.subject); subject && !subject->empty()) m.subject = std::move(subject);
        m.effect = effectName(row.expressiveStyle);

        walk_.messages.push_back(std::move(m));
        if (!row.guid.empty()) walk_.indexOfGUID.emplace(row.guid, walk_.messages.back().id);
        if (isPresentText(row.threadOriginatorGUID))
            walk_.pendingReplies.emplace_back(walk_.messages.back().id, *row.threadOriginatorGUID);
    }

    const AttachmentRows& attachments_;
    const HandleRows& handles_;
    const bool verify_;
    ExtractionReport& report_;
    std::unordered_set<std::int64_t> rowIDs_;
    std::unordered_set<std::string_view> guids_;
    Walk walk_;
};

}  // namespace

std::vector<std::size_t> walkOrder(std::span<const RawMessage> rows) {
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

Walk walkRows(std::span<const RawMessage> rows, const AttachmentRows& attachments, const HandleRows& handles,
              bool verifyDecoders, ExtractionReport& report, const Progress& progress) {
    const std::vector<std::size_t> order = walkOrder(rows);
    RowWalker walker(attachments, handles, verifyDecoders, report, rows.size());
    const double total = static_cast<double>(std::max<std::size_t>(rows.size(), 1));
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (progress && i % kProgressRowStep == 0) progress(Phase::decoding, static_cast<double>(i) / total);
        walker.take(rows[order[i]]);
    }
    return walker.finish();
}

}  // namespace saylark::Extractor
