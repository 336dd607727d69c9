#include "SaylarkCore/messages/ServiceName.hpp"

#include <string>

namespace saylark {

Service serviceFromName(std::optional<std::string_view> name) {
    if (!name) return Service::other;
    // ASCII lower case is exact here: no other character lower-cases to the
    // plain letters of these names.
    std::string lower(*name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "imessage" || lower == "imessagelite") return Service::iMessage;
    if (lower == "sms" || lower == "mms") return Service::sms;
    if (lower == "rcs") return Service::rcs;
    return Service::other;
}

}  // namespace saylark
