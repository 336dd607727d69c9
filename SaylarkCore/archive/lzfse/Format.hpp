#pragma once
// The fixed numbers of the LZFSE stream format: block magics, header sizes,
// per-block limits, alphabet and state-table sizes, and the tables that map
// literal-run lengths, match lengths and distances to symbols plus extra bits.

#include <array>
#include <cstddef>
#include <cstdint>

namespace saylark::LZFSE::detail {

// Block magics, read as little-endian u32 ("bvx$", "bvx-", "bvx1", "bvx2", "bvxn").
inline constexpr std::uint32_t kMagicEnd = 0x24787662;
inline constexpr std::uint32_t kMagicRaw = 0x2D787662;
inline constexpr std::uint32_t kMagicV1 = 0x31787662;
inline constexpr std::uint32_t kMagicV2 = 0x32787662;
inline constexpr std::uint32_t kMagicLzvn = 0x6E787662;

inline constexpr std::size_t kRawHeaderSize = 8;
inline constexpr std::size_t kLzvnHeaderSize = 12;
inline constexpr std::size_t kV1HeaderSize = 772;  // 770 bytes of fields plus 2 of padding
inline constexpr std::size_t kV2FixedHeaderSize = 32;

// Most triples and literals one LZFSE block may hold.
inline constexpr std::uint32_t kMaxMatchesPerBlock = 10000;
inline constexpr std::uint32_t kMaxLiteralsPerBlock = 40000;

// Largest values one triple can carry.
inline constexpr std::uint32_t kMaxL = 315;
inline constexpr std::uint32_t kMaxM = 2359;
inline constexpr std::uint32_t kMaxD = 262139;

// Alphabet sizes and FSE state counts (log2 of the state count).
inline constexpr int kLSymbols = 20, kMSymbols = 20, kDSymbols = 64, kLiteralSymbols = 256;
inline constexpr int kLStateBits = 6, kMStateBits = 6, kDStateBits = 8, kLiteralStateBits = 10;
inline constexpr int kLStates = 1 << kLStateBits, kMStates = 1 << kMStateBits, kDStates = 1 << kDStateBits,
                     kLiteralStates = 1 << kLiteralStateBits;

// Number of frequency values in a block header, in stored order L, M, D, literal.
inline constexpr int kFrequencyCount = kLSymbols + kMSymbols + kDSymbols + kLiteralSymbols;

// The 8-byte LZVN end-of-stream instruction.
inline constexpr std::size_t kLzvnEndSize = 8;

// Extra-bit counts and base values of the L, M and D symbols: value = base + extra.
inline constexpr std::array<std::uint8_t, kLSymbols> kLExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                    0, 0, 0, 0, 0, 0, 2, 3, 5, 8};
inline constexpr std::array<std::uint32_t, kLSymbols> kLBase = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                                10, 11, 12, 13, 14, 15, 16, 20, 28, 60};
inline constexpr std::array<std::uint8_t, kMSymbols> kMExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                    0, 0, 0, 0, 0, 0, 3, 5, 8, 11};
inline constexpr std::array<std::uint32_t, kMSymbols> kMBase = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                                10, 11, 12, 13, 14, 15, 16, 24, 56, 312};

// D symbols: four symbols share each extra-bit count 0, 1, ..., 15.
inline constexpr std::array<std::uint8_t, kDSymbols> kDExtraBits = [] {
    std::array<std::uint8_t, kDSymbols> bits{};
    for (int s = 0; s < kDSymbols; ++s) bits[s] = static_cast<std::uint8_t>(s / 4);
    return bits;
}();
inline constexpr std::array<std::uint32_t, kDSymbols> kDBase = [] {
    std::array<std::uint32_t, kDSymbols> base{};
    for (int s = 1; s < kDSymbols; ++s) base[s] = base[s - 1] + (std::uint32_t(1) << kDExtraBits[s - 1]);
    return base;
}();
static_assert(kDBase[63] + (1u << kDExtraBits[63]) - 1 == kMaxD);
static_assert(kLBase[19] + (1u << kLExtraBits[19]) - 1 == kMaxL);
static_assert(kMBase[19] + (1u << kMExtraBits[19]) - 1 == kMaxM);

}  // namespace saylark::LZFSE::detail
