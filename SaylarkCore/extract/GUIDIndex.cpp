/*
 * Implements an open-addressing hash table with linear probing over a separate, append-only list
 * of entries. Slots hold only a tag and an entry number, so growing throws the slots away and
 * refiles the entries without renumbering them. Insertion, lookup and refiling share one probe,
 * which ends because at least half the slots stay empty.
 */
#include "SaylarkCore/extract/GUIDIndex.hpp"

#include <algorithm>
#include <bit>
#include <functional>

#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark::Extractor {

namespace {

// At least twice as many slots as identifiers, so that probes stay short.
std::size_t slotsFor(std::size_t identifiers) { return std::bit_ceil(std::max<std::size_t>(2 * identifiers, 16)); }

}  // namespace

GUIDIndex::GUIDIndex(std::size_t expected) {
    grow(slotsFor(expected));
    LargeBuffers::reserveToFill(entries_, expected);
}

std::uint64_t GUIDIndex::hashOf(std::string_view guid) { return std::hash<std::string_view>{}(guid); }

std::size_t GUIDIndex::slotOf(std::string_view guid, std::uint64_t hash) const {
    const std::uint32_t tag = tagOf(hash);
    // Masking wraps the probe from the last slot to the first. It needs a non-empty table, which
    // find checks and insert ensures by growing first.
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.entry == 0 || (slot.tag == tag && entries_[slot.entry - 1].guid == guid)) return at;
    }
}

bool GUIDIndex::insert(std::string_view guid, std::uint64_t hash, std::int64_t value) {
    // Must precede taking the slot reference, which growing would invalidate. With 8 entries in 16
    // slots, a ninth insert sees 18 > 16 and grows to 32.
    if (2 * (entries_.size() + 1) > slots_.size()) grow(slotsFor(entries_.size() + 1));
    Slot& slot = slots_[slotOf(guid, hash)];
    if (slot.entry != 0) return false;
    entries_.push_back(Entry{guid, value});
    slot = Slot{tagOf(hash), static_cast<std::uint32_t>(entries_.size())};
    return true;
}

std::optional<std::int64_t> GUIDIndex::find(std::string_view guid, std::uint64_t hash) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[slotOf(guid, hash)];
    if (slot.entry == 0) return std::nullopt;
    return entries_[slot.entry - 1].value;
}

void GUIDIndex::grow(std::size_t slots) {
    slots_.clear();
    LargeBuffers::reserveToFill(slots_, slots);
    slots_.resize(slots);
    mask_ = slots - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const std::uint64_t hash = hashOf(entries_[e].guid);
        slots_[slotOf(entries_[e].guid, hash)] = Slot{tagOf(hash), static_cast<std::uint32_t>(e + 1)};
    }
}

}  // namespace saylark::Extractor
