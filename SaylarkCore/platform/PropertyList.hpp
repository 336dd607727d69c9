#pragma once
// Reading property lists (binary or XML) with libplist, and walking keyed
// archives, whose objects sit in one "$objects" list and refer to each other
// by UID (written in XML as a dictionary {"CF$UID": n}).
//
// The bytes come from a database the user picked, so nothing here trusts
// them: a list is parsed only after its bytes pass the shape check
// (PropertyListShape: nesting depth and node count), every accessor checks
// the node's type and gives nothing on a mismatch, and UIDs are resolved
// against the bounds of "$objects".

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/base/Date.hpp"

namespace saylark::PropertyList {

// A non-owning view of one node of a parsed list; an empty view stands for
// "no such node". Valid while its Document lives.
class Node {
public:
    Node() = default;
    explicit Node(void* raw) : raw_(raw) {}

    explicit operator bool() const { return raw_ != nullptr; }
    bool isDictionary() const;
    bool isArray() const;
    bool isString() const;

    // The entry under `key` of a dictionary; empty for anything else.
    Node operator[](std::string_view key) const;
    // The number of entries of a dictionary or elements of an array; 0 otherwise.
    std::size_t size() const;
    // Element i of an array; empty when out of range or not an array.
    Node at(std::size_t i) const;

    std::optional<std::string> string() const;
    std::optional<std::uint64_t> unsignedInteger() const;
    std::optional<bool> boolean() const;
    // A date node (stored as seconds since 2001-01-01), whole: dates before
    // 1901 and after 2038 included; one outside the years 1 to 9999, or not a
    // number, gives nothing.
    std::optional<Date> date() const;
    // The number of a UID node, or of a dictionary holding exactly the one
    // key "CF$UID" with an integer (the XML form).
    std::optional<std::uint64_t> uid() const;

private:
    void* raw_ = nullptr;
};

// A parsed property list; owns the tree.
class Document {
public:
    // The list in `bytes`, binary or XML; nothing when it is neither, is
    // damaged, or fails the shape check.
    static std::optional<Document> read(std::span<const std::uint8_t> bytes);

    Node root() const { return Node{tree_.get()}; }

private:
    struct Free {
        void operator()(void* node) const;
    };
    explicit Document(void* tree) : tree_(tree) {}
    std::unique_ptr<void, Free> tree_;
};

// The keyed-archive view of a parsed list whose root is a dictionary with an
// "$objects" array and a "$top" dictionary.
class KeyedArchive {
public:
    static std::optional<KeyedArchive> of(Node root);

    // The object "$top" names under `key` ("root" for the archived root).
    Node top(std::string_view key = "root") const { return resolve(top_[key]); }

    // The object a UID refers to; any other node is returned as it is, and a
    // UID outside "$objects" gives nothing.
    Node resolve(Node node) const;

    // An archived dictionary ("NS.keys" and "NS.objects" of equal length) as
    // resolved (key, value) pairs; nothing for any other node.
    std::optional<std::vector<std::pair<Node, Node>>> dictionaryEntries(Node node) const;
    // An archived array or set ("NS.objects") as resolved elements; nothing
    // for any other node.
    std::optional<std::vector<Node>> arrayElements(Node node) const;

private:
    KeyedArchive(Node objects, Node top) : objects_(objects), top_(top) {}
    Node objects_;
    Node top_;
};

}  // namespace saylark::PropertyList
