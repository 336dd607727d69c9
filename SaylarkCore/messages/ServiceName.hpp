#pragma once
// The Service of a service name as the Messages database stores it in its
// message, handle and chat rows ("iMessage", "SMS", "RCS" ...).

#include <optional>
#include <string_view>

#include "SaylarkCore/archive/Enumerations.hpp"

namespace saylark {

// The name is compared whole, ignoring case: "imessage" and "imessagelite"
// are iMessage, "sms" and "mms" are sms, "rcs" is rcs; anything else, a
// missing name included, is other.
Service serviceFromName(std::optional<std::string_view> name);

}  // namespace saylark
