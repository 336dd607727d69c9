#pragma once
// The pieces the archive document's reader is made of, so that a long
// document can be read on several cores: the whole document on one thread,
// where its message list begins, and a run of that list's elements. The
// message list is most of a long document; its elements are read in runs
// from places found by their look, and each run proves the next run's start
// by ending exactly there (see ArchiveJSONSplitDecoder.cpp). Every function
// may run on any thread; each call uses only its own state and the counter
// it is given.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SaylarkCore/archive/ArchiveJSON.hpp"

namespace saylark::ArchiveJSON::detail {

// decode() on the calling thread alone. When counts is given it receives
// how many list elements the document held and how many times the
// archive's message list opened (valid when the document is).
struct Counts {
    std::size_t records = 0;
    std::size_t messageLists = 0;
};
std::optional<ThreadArchive> decodeWhole(std::span<const std::uint8_t> document, std::string* whyRejected,
                                         const Checks& checks, Counts* counts = nullptr);

// The offset just after the '[' of the archive's message list, when the
// document reaches it without breaking a rule (of `checks` too) before it;
// else nothing.
std::optional<std::size_t> messagesStart(std::span<const std::uint8_t> document, const Checks& checks);

// The seam between two messages as the writer puts them: "},{\"i\":", since
// every message's first key is its id. A '{' followed by a quote never occurs
// inside a JSON string, so in a list of messages only a nested object with
// the same first key could look alike. The first seam starting in [from,
// to), and how many start there.
std::optional<std::size_t> seamAt(std::span<const std::uint8_t> document, std::size_t from, std::size_t to);
std::size_t seamsIn(std::span<const std::uint8_t> document, std::size_t from, std::size_t to);
// The seam's length before the next message's '{'.
inline constexpr std::size_t kSeamToElement = 2;

// Message list elements read from `from`, which must be where an element (or
// the list's end) starts, into `slots` one after another, up to the first
// element that starts at or after `until`, or to the list's end.
struct MessageRun {
    std::size_t count = 0;               // slots filled
    std::size_t records = 0;             // list elements taken, nested ones included
    std::optional<std::size_t> listEnd;  // the offset of the list's ']', when reached
    // Whether the run ended exactly at `until` or at the list's end, every
    // element obeying the rules and finding a slot, and all runs together
    // within maxRecords.
    bool landed = false;
};
// Takes no more than maxRecords list elements, and adds what it takes to
// recordsSoFar (shared by the runs of one document) as it goes, stopping
// once that passes maxRecords. The order of the messages is not checked.
MessageRun decodeMessageRun(std::span<const std::uint8_t> document, std::size_t from, std::size_t until,
                            std::span<Message> slots, std::size_t maxRecords, std::atomic<std::size_t>& recordsSoFar);

}  // namespace saylark::ArchiveJSON::detail
