#pragma once
// Valid, varied archives for tests and benchmarks, made deterministically from
// a seed: one-to-one and group conversations, messages with and without text,
// attachments (with previews, places, missing files), reactions, replies,
// edits, effects, app messages, flags (an unnamed bit included), links and
// places, sessions split at long silences, topics and areas of life. Every
// archive holds the invariants that ArchiveCheck tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::test {

struct SampleOptions {
    std::size_t messages = 200;
    bool group = false;
    // Texts in several scripts, emoji and characters that JSON escapes.
    bool unusualTexts = true;
};

ThreadArchive sampleArchive(std::uint64_t seed, const SampleOptions& options = {});

// The same with the given number of messages, a group conversation for odd seeds.
ThreadArchive sampleArchive(std::uint64_t seed, std::size_t messages);

// The first field in which two archives differ ("messages[12]", "report"),
// or nothing when they are equal field by field. ThreadArchive has no
// equality of its own.
std::optional<std::string> firstDifference(const ThreadArchive& a, const ThreadArchive& b);

}  // namespace saylark::test
