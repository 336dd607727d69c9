#pragma once
// The detectors read every message's text once and record what it holds:
// flag bits, the web links, and the first postal address as the message's
// place. The work runs in chunks of 512 messages on all processors.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/platform/DataDetector.hpp"

namespace saylark::Detectors {

inline constexpr std::size_t kChunkSize = 512;

// What one text holds.
struct Findings {
    MessageFlags flags;
    std::vector<std::string> links;      // absolute URLs of web links, repeats kept, in order
    std::optional<std::string> address;  // the first postal address, as written

    friend bool operator==(const Findings&, const Findings&) = default;
};

// The shared detector for links, addresses, dates and phone numbers; nothing
// when it could not be made (those five flags then stay clear).
const DataDetector* dataDetector();

// The money pattern, compiled once; nothing when it could not be compiled.
const icu::RegexPattern* moneyPattern();

// Everything the detectors find in one text; empty text finds nothing.
Findings scanText(std::string_view text);

// The number of chunks for n messages: n / 512, rounded up.
constexpr std::size_t chunkCount(std::size_t n) { return (n + kChunkSize - 1) / kChunkSize; }

// The work of chunk `chunk`: scans texts[c × 512 ..< min((c + 1) × 512, n)]
// into the same positions of `results`, and touches nothing else.
void scanChunk(std::size_t chunk, std::span<const std::string_view> texts, std::span<Findings> results);

// Sets the message's flags and links to the findings and, when they hold an
// address, its place.
void apply(Findings&& findings, Message& message);

// Fills flags, links and, where an address is found, place of every message.
void annotate(std::vector<Message>& messages);

}  // namespace saylark::Detectors
