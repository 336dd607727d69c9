#pragma once
// HandleInfo as a JSON object {"address": text, "service": raw value}, for
// callers that keep handles in JSON (for example a chosen person's handles).

#include <optional>
#include <string>
#include <string_view>

#include "SaylarkCore/messages/HandleInfo.hpp"

namespace saylark::HandleInfoJSON {

// The compact object; an address that is not well-formed UTF-8 is written
// with U+FFFD in place of each bad sequence.
std::string encode(const HandleInfo& handle);

// The handle an object holds, or nothing when the text is not an object with
// a text "address" and a "service" that is exactly one of Service's raw
// values. Other keys are ignored.
std::optional<HandleInfo> decode(std::string_view json);

}  // namespace saylark::HandleInfoJSON
