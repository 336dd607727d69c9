#pragma once
// One handle of the Messages database: the address a conversation is held
// under (a phone number, an e-mail address or another identifier, as stored)
// and its service.

#include <functional>
#include <string>

#include "SaylarkCore/archive/Enumerations.hpp"
#include "SaylarkCore/base/Hashing.hpp"

namespace saylark {

struct HandleInfo {
    std::string address;
    Service service = Service::other;

    friend bool operator==(const HandleInfo&, const HandleInfo&) = default;
};

}  // namespace saylark

template <>
struct std::hash<saylark::HandleInfo> {
    std::size_t operator()(const saylark::HandleInfo& h) const {
        return saylark::hashAll(h.address, saylark::rawValue(h.service));
    }
};
