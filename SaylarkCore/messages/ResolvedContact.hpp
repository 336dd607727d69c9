#pragma once
// An address-book contact matched to a handle, and the resolver through which
// the people list asks the address book about an address.

#include <functional>
#include <optional>
#include <string>

#include "SaylarkCore/base/Hashing.hpp"
#include "SaylarkCore/archive/Records.hpp"

namespace saylark {

struct ResolvedContact {
    std::string id;                  // the contact's identifier in the address book
    std::string name;                // the contact's shown name
    std::optional<Bytes> imageData;  // the contact's thumbnail photo

    friend bool operator==(const ResolvedContact&, const ResolvedContact&) = default;
};

// Looks an address up in the address book (by its handle key) and answers the
// contact, or nothing when the address book does not know it. An empty
// resolver stands for "no address book".
using ContactResolver = std::function<std::optional<ResolvedContact>(const std::string& address)>;

}  // namespace saylark

template <>
struct std::hash<saylark::ResolvedContact> {
    std::size_t operator()(const saylark::ResolvedContact& c) const {
        return saylark::hashAll(c.id, c.name, c.imageData);
    }
};
