#pragma once
// The LZFSE match finder: turns input into triples, cuts them into blocks
// and writes each block as v2.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace saylark::LZFSE::detail {

// Appends the v2 blocks coding `input` after its first `history` bytes (no
// end block). Those bytes are the output of the blocks just before these:
// matches may reach back into them, and across block boundaries, never
// before the start of `input`. Inputs must be shorter than 2^31 bytes
// (positions are kept in 32 bits).
void appendLzfseBlocks(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out, std::size_t history = 0);

}  // namespace saylark::LZFSE::detail
