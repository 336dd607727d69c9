/*
 * Document::read measures the bytes and then has libplist build a tree, which callers explore
 * through Nodes carrying bare pointers into it. KeyedArchive sits on top, keeping two Nodes from
 * the root and turning references into objects by index. A failed lookup gives an empty Node that
 * can be queried further, so a chain of lookups needs one test at its end. The tree is freed with
 * its Document, which must outlive the Nodes and archives taken from it.
 */
#include "SaylarkCore/platform/PropertyList.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <plist/plist.h>

#include "SaylarkCore/platform/PropertyListShape.hpp"

namespace saylark::PropertyList {

namespace {

// An empty view reports PLIST_NONE, which matches none of the types tested below, so the accessors
// need no null check of their own.
plist_type typeOf(void* raw) { return raw == nullptr ? PLIST_NONE : plist_get_node_type(static_cast<plist_t>(raw)); }

// The dates a list can mean: from 0001-01-01 to 9999-12-31 (UTC).
constexpr double kEarliestDate = -63113904000.0;
// The last whole second of 9999; one more, 252423993600, would begin the year 10000.
constexpr double kLatestDate = 252423993599.0;

}  // namespace

bool Node::isDictionary() const { return typeOf(raw_) == PLIST_DICT; }
bool Node::isArray() const { return typeOf(raw_) == PLIST_ARRAY; }
bool Node::isString() const { return typeOf(raw_) == PLIST_STRING; }

Node Node::operator[](std::string_view key) const {
    if (!isDictionary()) return {};
    const std::string k(key);
    return Node{plist_dict_get_item(static_cast<plist_t>(raw_), k.c_str())};
}

std::size_t Node::size() const {
    if (isDictionary()) return plist_dict_get_size(static_cast<plist_t>(raw_));
    if (isArray()) return plist_array_get_size(static_cast<plist_t>(raw_));
    return 0;
}

Node Node::at(std::size_t i) const {
    if (!isArray() || i >= size()) return {};
    return Node{plist_array_get_item(static_cast<plist_t>(raw_), static_cast<std::uint32_t>(i))};
}

std::optional<std::string> Node::string() const {
    // By pointer: the copying accessor asserts that a string holds no NUL,
    // and a binary list's string may hold any byte (the library's length then
    // ends at the first NUL).
    if (!isString()) return std::nullopt;
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(static_cast<plist_t>(raw_), &length);
    if (text == nullptr) return std::string{};
    return std::string(text, static_cast<std::size_t>(length));
}

std::optional<std::uint64_t> Node::unsignedInteger() const {
    if (typeOf(raw_) != PLIST_UINT) return std::nullopt;
    std::uint64_t value = 0;
    plist_get_uint_val(static_cast<plist_t>(raw_), &value);
    return value;
}

std::optional<bool> Node::boolean() const {
    if (typeOf(raw_) != PLIST_BOOLEAN) return std::nullopt;
    std::uint8_t value = 0;
    plist_get_bool_val(static_cast<plist_t>(raw_), &value);
    return value != 0;
}

std::optional<Date> Node::date() const {
    // The library's date accessor gives 32-bit seconds, which end in 1933 and
    // 2069. Its binary writer keeps the whole value: a date node alone is
    // written as the header and then the date object, marker 0x33 followed by
    // a big-endian double.
    if (typeOf(raw_) != PLIST_DATE) return std::nullopt;
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(static_cast<plist_t>(raw_), &bytes, &length);
    const std::unique_ptr<char, decltype(&std::free)> owned(bytes, &std::free);
    constexpr std::size_t kAt = 8;
    // Eight header bytes, the marker at 8 and the double at 9 to 16: at least 17 bytes are needed.
    if (bytes == nullptr || length < kAt + 9 || static_cast<unsigned char>(bytes[kAt]) != 0x33) return std::nullopt;
    std::uint64_t bits = 0;
    // Shifting works on any byte order: 3F F0 and six zero bytes give 0x3FF0000000000000, which is
    // 1.0 as a double, one second into 2001.
    for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(bytes[kAt + 1 + i]);
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    // NaN compares false with both bounds and would slip past them, hence the separate finiteness
    // test.
    if (!std::isfinite(seconds) || seconds < kEarliestDate || seconds > kLatestDate) return std::nullopt;
    return Date{seconds};
}

std::optional<std::uint64_t> Node::uid() const {
    if (typeOf(raw_) == PLIST_UID) {
        std::uint64_t value = 0;
        plist_get_uid_val(static_cast<plist_t>(raw_), &value);
        return value;
    }
    // {"CF$UID": 7} gives 7; a single entry under another key makes the lookup empty and so gives
    // nothing.
    if (isDictionary() && size() == 1) return (*this)["CF$UID"].unsignedInteger();
    return std::nullopt;
}

void Document::Free::operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }

std::optional<Document> Document::read(std::span<const std::uint8_t> bytes) {
    // The parsers take a 32-bit length; a longer input would be cut by the cast below and parsed
    // differently from how it was checked.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // The form is decided here, once, so that the bytes checked are parsed the
    // way they were checked.
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const auto length = static_cast<std::uint32_t>(bytes.size());
    plist_t tree = nullptr;
    if (PropertyListShape::isBinary(bytes)) {
        if (!PropertyListShape::binaryWithinLimits(bytes)) return std::nullopt;
        plist_from_bin(data, length, &tree);
    } else {
        if (!PropertyListShape::xmlWithinLimits(bytes)) return std::nullopt;
        plist_from_xml(data, length, &tree);
    }
    if (tree == nullptr) return std::nullopt;
    return Document{tree};
}

std::optional<KeyedArchive> KeyedArchive::of(Node root) {
    const Node objects = root["$objects"];
    const Node top = root["$top"];
    if (!objects.isArray() || !top.isDictionary()) return std::nullopt;
    return KeyedArchive{objects, top};
}

Node KeyedArchive::resolve(Node node) const {
    const auto index = node.uid();
    if (!index) return node;
    // Compared in 64 bits, before the cast can narrow it. Only one step is followed: an object
    // that is itself a UID is returned as such, so references in a circle cannot loop here.
    if (*index >= objects_.size()) return {};
    return objects_.at(static_cast<std::size_t>(*index));
}

std::optional<std::vector<std::pair<Node, Node>>> KeyedArchive::dictionaryEntries(Node node) const {
    const Node keys = node["NS.keys"];
    const Node values = node["NS.objects"];
    // Keys and values pair up by position. The node must already be resolved, since a bare UID has
    // no "NS.keys" and ends here.
    if (!keys.isArray() || !values.isArray() || keys.size() != values.size()) return std::nullopt;
    std::vector<std::pair<Node, Node>> out;
    out.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) out.emplace_back(resolve(keys.at(i)), resolve(values.at(i)));
    return out;
}

std::optional<std::vector<Node>> KeyedArchive::arrayElements(Node node) const {
    const Node values = node["NS.objects"];
    // An archived dictionary also has "NS.objects"; without the "NS.keys" test its values would
    // pass for an array.
    if (!values.isArray() || node["NS.keys"]) return std::nullopt;
    std::vector<Node> out;
    out.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) out.push_back(resolve(values.at(i)));
    return out;
}

}  // namespace saylark::PropertyList
