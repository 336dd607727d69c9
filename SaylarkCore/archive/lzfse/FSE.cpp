#include "SaylarkCore/archive/lzfse/FSE.hpp"

#include <algorithm>
#include <bit>

namespace saylark::LZFSE::detail {

namespace {

// For symbol frequency f among N = 2^n states: k = n - floor(log2 f) bits
// are read by the first w = (2N >> k) - f states of the symbol, k - 1 by the rest.
struct StateRun {
    int k;
    int wide;
};

StateRun stateRun(int stateBits, std::uint32_t f) {
    const int k = stateBits - (std::bit_width(f) - 1);
    return {k, static_cast<int>(((2u << stateBits) >> k) - f)};
}

// Calls visit(state, symbol, bits, nextBase) for every state, in order.
// Returns false unless the frequencies sum to exactly 2^stateBits.
template <typename Visit>
bool forEachState(int stateBits, std::span<const std::uint16_t> freq, Visit visit) {
    const std::uint32_t states = 1u << stateBits;
    if (frequencySum(freq) != states) return false;
    std::uint32_t t = 0;
    for (std::size_t s = 0; s < freq.size(); ++s) {
        const std::uint32_t f = freq[s];
        if (f == 0) continue;
        const StateRun run = stateRun(stateBits, f);
        for (std::uint32_t j = 0; j < f; ++j, ++t) {
            if (static_cast<int>(j) < run.wide) visit(t, s, run.k, ((f + j) << run.k) - states);
            else visit(t, s, run.k - 1, (j - run.wide) << (run.k - 1));
        }
    }
    return true;
}

}  // namespace

std::uint32_t frequencySum(std::span<const std::uint16_t> freq) {
    std::uint32_t sum = 0;
    for (const auto f : freq) sum += f;
    return sum;
}

bool buildLiteralDecodeTable(std::span<const std::uint16_t> freq, LiteralDecodeEntry* table) {
    return forEachState(kLiteralStateBits, freq, [&](std::uint32_t t, std::size_t s, int bits, std::uint32_t base) {
        table[t] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(s), static_cast<std::uint16_t>(base)};
    });
}

bool buildValueDecodeTable(int stateBits, std::span<const std::uint16_t> freq, const std::uint8_t* extraBits,
                           const std::uint32_t* valueBase, ValueDecodeEntry* table) {
    return forEachState(stateBits, freq, [&](std::uint32_t t, std::size_t s, int bits, std::uint32_t base) {
        table[t] = {static_cast<std::uint8_t>(bits + extraBits[s]), extraBits[s], static_cast<std::uint16_t>(base),
                    valueBase[s]};
    });
}

void normalise(std::span<const std::uint32_t> counts, int stateBits, std::span<std::uint16_t> freq) {
    const std::uint32_t states = 1u << stateBits;
    std::uint32_t total = 0;
    for (const auto c : counts) total += c;

    // Each frequency is c * N / total rounded to nearest, in the fixed-point
    // form below (the exact arithmetic matters: it decides the output bytes).
    const std::uint32_t step = total == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t(1) << 31) / total);
    std::int64_t remaining = states;
    std::uint32_t largest = 0;
    std::size_t largestSymbol = 0;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        std::uint32_t f = (((counts[s] * step) >> (30 - stateBits)) + 1) >> 1;
        if (f == 0 && counts[s] > 0) f = 1;
        if (f > largest) {
            largest = f;
            largestSymbol = s;
        }
        freq[s] = static_cast<std::uint16_t>(f);
        remaining -= f;
    }

    // A small surplus or any shortfall goes to the largest symbol; a larger
    // surplus is taken back a little from every symbol, gently at first.
    if (-remaining < std::int64_t(largest >> 2)) {
        freq[largestSymbol] = static_cast<std::uint16_t>(freq[largestSymbol] + remaining);
        return;
    }
    std::uint32_t excess = static_cast<std::uint32_t>(-remaining);
    for (int shift = 3; shift >= 0 && excess > 0; --shift) {
        for (std::size_t s = 0; s < freq.size() && excess > 0; ++s) {
            if (freq[s] <= 1) continue;
            const std::uint32_t take = std::min<std::uint32_t>((freq[s] - 1u) >> shift, excess);
            freq[s] = static_cast<std::uint16_t>(freq[s] - take);
            excess -= take;
        }
    }
}

void buildEncodeTable(int stateBits, std::span<const std::uint16_t> freq, EncodeEntry* table) {
    const std::uint32_t states = 1u << stateBits;
    std::uint32_t start = 0;
    for (std::size_t s = 0; s < freq.size(); ++s) {
        const std::uint32_t f = freq[s];
        table[s] = {};
        if (f == 0) continue;
        const int k = stateRun(stateBits, f).k;
        table[s].k = static_cast<std::uint8_t>(k);
        table[s].threshold = static_cast<std::uint16_t>((f << k) - states);
        table[s].delta = static_cast<std::int32_t>(start) - static_cast<std::int32_t>(f);
        start += f;
    }
}

}  // namespace saylark::LZFSE::detail
