#pragma once
// The Service of a service name as the Messages database stores it in its
// message, handle and chat rows ("iMessage", "SMS", "RCS" ...): compared
// whole, ignoring case; "imessage" and "imessagelite" are iMessage, "sms" and
// "mms" are sms, "rcs" is rcs; anything else, a missing name included, is
// other. The one definition lives with the other raw value mappings.

#include "SaylarkCore/archive/RawValueMapping.hpp"
