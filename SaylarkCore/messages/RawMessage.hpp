#pragma once
// One message row of a conversation as the database holds it: times raw,
// the rich-text body undecoded.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "SaylarkCore/base/Hashing.hpp"
#include "SaylarkCore/archive/Records.hpp"

namespace saylark {

struct RawMessage {
    std::int64_t rowID = 0;
    std::string guid;
    std::optional<std::string> text;
    std::optional<Bytes> body;       // the archived rich-text body
    std::int64_t date = 0;           // raw Messages time
    std::int64_t dateEdited = 0;     // 0 when never edited
    std::int64_t dateRetracted = 0;  // 0 when never unsent
    bool isFromMe = false;
    std::int64_t handleID = 0;  // ROWID of the sender's handle
    std::optional<std::string> service;
    std::optional<std::string> associatedGUID;
    std::int64_t associatedType = 0;
    std::optional<std::string> associatedEmoji;
    std::int64_t itemType = 0;
    std::int64_t groupActionType = 0;
    std::optional<std::string> threadOriginatorGUID;
    std::optional<std::string> balloonBundleID;
    std::optional<std::string> expressiveStyle;
    bool isAudio = false;
    std::optional<std::string> subject;
    std::optional<Bytes> summaryInfo;

    friend bool operator==(const RawMessage&, const RawMessage&) = default;
};

}  // namespace saylark

template <>
struct std::hash<saylark::RawMessage> {
    std::size_t operator()(const saylark::RawMessage& m) const {
        return saylark::hashAll(m.rowID, m.guid, m.text, m.body, m.date, m.dateEdited, m.dateRetracted, m.isFromMe,
                                m.handleID, m.service, m.associatedGUID, m.associatedType, m.associatedEmoji,
                                m.itemType, m.groupActionType, m.threadOriginatorGUID, m.balloonBundleID,
                                m.expressiveStyle, m.isAudio, m.subject, m.summaryInfo);
    }
};
