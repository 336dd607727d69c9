#pragma once
// Block framing and the headers of compressed LZFSE blocks. measureBlock()
// reads only what is needed to find a block's size and output size, so the
// whole stream can be checked and sized before anything is decoded; the v1
// and v2 parsers unpack everything an LZFSE block decoder needs, and the
// writers below produce the packed v2 form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "SaylarkCore/archive/lzfse/Format.hpp"

namespace saylark::LZFSE::detail {

struct BlockExtent {
    std::uint32_t magic = 0;
    std::size_t size = 0;           // bytes of the whole block, header included
    std::uint32_t outputBytes = 0;  // bytes the block says it produces
};

// The block at the start of `rest`: nothing when the magic is unknown or the
// block does not lie entirely inside `rest`.
std::optional<BlockExtent> measureBlock(std::span<const std::uint8_t> rest);

// Everything a compressed LZFSE block's header says, whichever version.
struct LzfseHeader {
    std::uint32_t outputBytes = 0;
    std::uint32_t literalCount = 0;
    std::uint32_t matchCount = 0;
    std::uint32_t literalPayloadBytes = 0;
    std::uint32_t lmdPayloadBytes = 0;
    int literalPad = 0;  // zero bits on top of the payload's last byte (0...8)
    int lmdPad = 0;
    std::array<std::uint16_t, 4> literalState{};
    std::uint16_t lState = 0, mState = 0, dState = 0;
    std::size_t headerSize = 0;
    // L, M, D and literal frequencies, in that order.
    std::array<std::uint16_t, kFrequencyCount> freq{};

    std::span<const std::uint16_t> lFreq() const { return {freq.data(), kLSymbols}; }
    std::span<const std::uint16_t> mFreq() const { return {freq.data() + kLSymbols, kMSymbols}; }
    std::span<const std::uint16_t> dFreq() const { return {freq.data() + kLSymbols + kMSymbols, kDSymbols}; }
    std::span<const std::uint16_t> literalFreq() const {
        return {freq.data() + kLSymbols + kMSymbols + kDSymbols, kLiteralSymbols};
    }
};

// Parse a whole v1 or v2 block (as measured by measureBlock). Nothing when a
// field is out of range: a per-block limit, a padding count, an initial state,
// a frequency table over its state count, or a badly packed v2 table.
std::optional<LzfseHeader> parseV1Header(std::span<const std::uint8_t> block);
std::optional<LzfseHeader> parseV2Header(std::span<const std::uint8_t> block);

// Writing a v2 header in two steps, so that the frequency codes can go
// down before the payloads are encoded (which decides the states):
// the header's size for h.freq;
std::size_t v2HeaderSize(const LzfseHeader& h);
// the frequency codes, at offset 32 of `header` (may write up to 8 bytes
// past the header's end);
void writeV2Frequencies(const LzfseHeader& h, std::uint8_t* header);
// the fixed 32-byte part, from every other field of h.
void writeV2FixedPart(const LzfseHeader& h, std::uint8_t* header);

}  // namespace saylark::LZFSE::detail
