#pragma once
// The index of a conversation's row identifiers: each identifier noted once,
// with the number it was first noted with. The walk notes every row's
// identifier, one after another, and later steps look identifiers up, so the
// index is a flat open-addressing table sized once for the rows to come:
// noting a new identifier touches one slot and appends one entry, and the
// hash of each identifier can be computed ahead of time, on other threads,
// and its slot fetched into the cache a few rows before it is noted.
//
// The index keeps views: the text they point at must outlive it and never
// move. Thread contract: the const members may run on many threads at once;
// insert needs the index to itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace saylark::Extractor {

class GUIDIndex {
public:
    GUIDIndex() = default;
    // An index with room for `expected` identifiers before it grows.
    explicit GUIDIndex(std::size_t expected);

    // The hash the index files an identifier under; the hash given to
    // insert() must be this one.
    static std::uint64_t hashOf(std::string_view guid);

    // Notes `guid` with `value`, unless it was noted before: true if it was
    // noted now, false (and the first value kept) if it was there already.
    bool insert(std::string_view guid, std::uint64_t hash, std::int64_t value);
    bool insert(std::string_view guid, std::int64_t value) { return insert(guid, hashOf(guid), value); }

    // The value `guid` was noted with, if it was; `hash` is hashOf(guid).
    std::optional<std::int64_t> find(std::string_view guid, std::uint64_t hash) const;
    std::optional<std::int64_t> find(std::string_view guid) const { return find(guid, hashOf(guid)); }

    // Brings the slot an identifier of this hash starts at into the cache,
    // ahead of an insert() or a find().
    void prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
    }

    std::size_t size() const { return entries_.size(); }

private:
    // A slot holds the high half of its identifier's hash and one more than
    // the number of its entry; 0 marks an empty slot. (A conversation's rows
    // are all held in memory, far fewer than 2^32 of them.)
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;
    };
    struct Entry {
        std::string_view guid;
        std::int64_t value = 0;
    };

    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    // The slot that holds `guid`, else the empty slot it would go into.
    std::size_t slotOf(std::string_view guid, std::uint64_t hash) const;
    void grow(std::size_t slots);

    std::vector<Slot> slots_;  // a power of two of them, at most half in use
    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
};

}  // namespace saylark::Extractor
