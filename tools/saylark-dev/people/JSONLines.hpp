#pragma once
// JSON lines of the Messages reader's records for saylark-dev's people and
// rows commands: one compact object per line, absent values left out, points
// in time as seconds since 2001-01-01 UTC, bytes as lower-case hex.

#include <string>

#include "SaylarkCore/messages/HandleInfo.hpp"
#include "SaylarkCore/messages/PersonSummary.hpp"
#include "SaylarkCore/messages/RawAttachment.hpp"
#include "SaylarkCore/messages/RawMessage.hpp"

namespace saylark::dev {

std::string jsonLine(const PersonSummary& person);
std::string jsonLine(const RawMessage& message);
std::string jsonLine(const RawAttachment& attachment);
std::string jsonLine(std::int64_t rowID, const HandleInfo& handle);

}  // namespace saylark::dev
