#pragma once
// The raw rows of the chats of one conversation, as read from a snapshot:
// its messages in date order, the attachments of each message and the whole
// handle table.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "SaylarkCore/messages/HandleInfo.hpp"
#include "SaylarkCore/messages/RawAttachment.hpp"
#include "SaylarkCore/messages/RawMessage.hpp"

namespace saylark {

struct RawThread {
    std::vector<RawMessage> messages;
    // Message ROWID -> its attachments in ROWID order; messages without
    // attachments have no entry.
    std::unordered_map<std::int64_t, std::vector<RawAttachment>> attachments;
    // Every handle of the database, not only those of these chats.
    std::unordered_map<std::int64_t, HandleInfo> handles;
    // How many chat IDs were asked for (duplicates counted).
    std::int64_t chatCount = 0;

    friend bool operator==(const RawThread&, const RawThread&) = default;
};

}  // namespace saylark
