#pragma once
// The LZFSE match finder: turns input into triples, cuts them into blocks
// and writes each block as v2.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace saylark::LZFSE::detail {

// Appends the v2 blocks coding `input` after its first `history` bytes (no
// end block). Those bytes are the output of the blocks just before these:
// matches may reach back into them, and across block boundaries, never
// before the start of `input`. Inputs must be shorter than 2^31 bytes
// (positions are kept in 32 bits).
void appendLzfseBlocks(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out, std::size_t history = 0);

// The match finder's working memory (its hash table and a block's triples
// and literals, some 700 KB), for one call of appendLzfseBlocks at a time.
// Kept and handed to call after call, it stays resident: fresh memory for
// each segment costs a trap into the kernel per page, and its release a
// flush on every core.
class EncoderMemory {
public:
    EncoderMemory();
    ~EncoderMemory();
    EncoderMemory(EncoderMemory&&) noexcept;
    EncoderMemory& operator=(EncoderMemory&&) noexcept;

    struct Parts;
    Parts& parts() { return *parts_; }

private:
    std::unique_ptr<Parts> parts_;
};

// As above, in the memory given.
void appendLzfseBlocks(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out, std::size_t history,
                       EncoderMemory& memory);

}  // namespace saylark::LZFSE::detail
