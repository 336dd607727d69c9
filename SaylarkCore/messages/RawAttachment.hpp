#pragma once
// One attachment row of a message as the database holds it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "SaylarkCore/base/Hashing.hpp"

namespace saylark {

struct RawAttachment {
    std::int64_t messageRowID = 0;  // the message it belongs to
    std::int64_t rowID = 0;
    std::optional<std::string> filename;  // the stored path, possibly starting with "~"
    std::optional<std::string> mime;
    std::optional<std::string> uti;
    std::optional<std::string> transferName;
    std::int64_t totalBytes = 0;
    bool isSticker = false;
    bool hidden = false;

    friend bool operator==(const RawAttachment&, const RawAttachment&) = default;
};

}  // namespace saylark

template <>
struct std::hash<saylark::RawAttachment> {
    std::size_t operator()(const saylark::RawAttachment& a) const {
        return saylark::hashAll(a.messageRowID, a.rowID, a.filename, a.mime, a.uti, a.transferName, a.totalBytes,
                                a.isSticker, a.hidden);
    }
};
