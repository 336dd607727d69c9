#pragma once
// Writes one compressed LZFSE block (v2) from a list of triples and the
// literal bytes they consume.

#include <cstdint>
#include <span>
#include <vector>

namespace saylark::LZFSE::detail {

// "Append l literal bytes, then copy m bytes from d bytes back."
struct EncoderTriple {
    std::uint32_t l;
    std::uint32_t m;
    std::uint32_t d;
};

// Appends the block to `out`. The literals are coded as if padded with
// zeros to a multiple of four; a distance equal to the one before it becomes
// a repeat code (in `triples`, which is used up). The caller keeps to the
// format's limits: at most 10000 triples, at most 39996 literals (ΣL of the
// triples), every l, m and d within their symbol tables, and every distance
// reaching no further back than the start of the stream.
void appendLzfseBlock(std::span<EncoderTriple> triples, std::span<const std::uint8_t> literals,
                      std::vector<std::uint8_t>& out);

}  // namespace saylark::LZFSE::detail
