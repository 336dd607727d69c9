#pragma once
// The shape check made on a property list's bytes before any tree is built
// from them: how deeply its arrays and dictionaries nest and how many nodes
// the tree would have. The property-list library builds and frees trees by
// recursion and copies an object once for every reference to it, so a list
// nested thousands deep overflows the stack and a few shared references can
// stand for billions of nodes; a list past these limits is never handed to it.
//
// Both scans read each byte or each object at most a bounded number of times
// (linear in the input) and recurse no deeper than kMaxDepth. Pure functions;
// safe on any thread.
#include <cstddef>
#include <cstdint>
#include <span>

namespace saylark::PropertyListShape {

// The deepest nesting of arrays and dictionaries accepted (a top-level array
// is depth 1).
inline constexpr int kMaxDepth = 64;
// The most nodes a binary list may expand to, shared objects counted once per
// reference.
inline constexpr std::uint64_t kMaxNodes = std::uint64_t{1} << 22;

// Whether the bytes begin like a binary list ("bplist00").
bool isBinary(std::span<const std::uint8_t> bytes);

// Whether a binary list is well formed enough to be walked (its trailer,
// offset table and container references in bounds, no cycle) and within the
// limits above.
bool binaryWithinLimits(std::span<const std::uint8_t> bytes);

// Whether the arrays and dictionaries of an XML list nest at most kMaxDepth
// deep. Comments, processing instructions and declarations are skipped as the
// parser skips them; opening and closing tags that do not pair up fail.
bool xmlWithinLimits(std::span<const std::uint8_t> bytes);

}  // namespace saylark::PropertyListShape
