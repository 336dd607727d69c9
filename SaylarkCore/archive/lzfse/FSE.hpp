#pragma once
// Finite-state entropy tables: normalising a histogram to a state count,
// decoding tables (one entry per state) and encoding tables (one entry per
// symbol). States are numbered 0...N-1 and handed to the symbols in symbol
// order, each symbol owning a contiguous run as long as its frequency.

#include <cstdint>
#include <span>

#include "SaylarkCore/archive/lzfse/BitStreams.hpp"
#include "SaylarkCore/archive/lzfse/Format.hpp"

namespace saylark::LZFSE::detail {

// A literal-table state: the byte it stands for and how to reach the next state.
struct LiteralDecodeEntry {
    std::uint8_t stateBits;
    std::uint8_t symbol;
    std::uint16_t nextBase;
};

// An L, M or D table state. One read of stateBits + valueBits bits gives the
// state bits on top and the value's extra bits below.
struct ValueDecodeEntry {
    std::uint8_t totalBits;
    std::uint8_t valueBits;
    std::uint16_t nextBase;
    std::uint32_t valueBase;
};

// How to encode one symbol from any state.
struct EncodeEntry {
    std::int32_t delta = 0;       // first state of the symbol minus its frequency
    std::uint16_t threshold = 0;  // states at or above it write k bits, below it k - 1
    std::uint8_t k = 0;
};

// Sum of a frequency table.
std::uint32_t frequencySum(std::span<const std::uint16_t> freq);

// Builds the literal decoding table (1024 states). The frequencies must sum
// to exactly the state count; returns false otherwise.
bool buildLiteralDecodeTable(std::span<const std::uint16_t> freq, LiteralDecodeEntry* table);

// Builds an L, M or D decoding table of 2^stateBits states, folding in each
// symbol's extra-bit count and base value. Same sum rule.
bool buildValueDecodeTable(int stateBits, std::span<const std::uint16_t> freq, const std::uint8_t* extraBits,
                           const std::uint32_t* valueBase, ValueDecodeEntry* table);

// Scales a histogram to frequencies summing to exactly 2^stateBits, giving
// every occurring symbol at least 1 (an empty histogram gives symbol 0 all).
void normalise(std::span<const std::uint32_t> counts, int stateBits, std::span<std::uint16_t> freq);

// Encoding table for frequencies summing to 2^stateBits.
void buildEncodeTable(int stateBits, std::span<const std::uint16_t> freq, EncodeEntry* table);

// Encodes one symbol: writes the bits of the current state the decoder will
// read back, and moves to the state the decoder starts that symbol from.
inline void fseEncode(std::uint32_t& state, const EncodeEntry& e, int stateCount, ForwardBitWriter& out) {
    const int nb = e.k - (state < e.threshold ? 1 : 0);
    out.write(state & ((1u << nb) - 1), nb);
    state = static_cast<std::uint32_t>(e.delta + static_cast<std::int32_t>((state + stateCount) >> nb));
}

}  // namespace saylark::LZFSE::detail
