/*
 * Finds the extent of a block from its magic and size fields, and converts LZFSE headers between
 * their stored forms and one common LzfseHeader. Reading starts with measureBlock, whose length
 * checks the two parsers build on; both parsers end in the same range check. Writing runs the
 * other way: size the header, lay down the frequency codes, then pack the fixed part once the
 * payload sizes and states are known. The frequency reader and writer must agree on one prefix
 * code.
 */
#include "SaylarkCore/archive/lzfse/BlockHeader.hpp"

#include "SaylarkCore/archive/lzfse/ByteIO.hpp"
#include "SaylarkCore/archive/lzfse/FSE.hpp"

namespace saylark::LZFSE::detail {

namespace {

// Bits a...a+width-1 of w.
std::uint32_t field(std::uint64_t w, int a, int width) {
    return static_cast<std::uint32_t>((w >> a) & ((std::uint64_t(1) << width) - 1));
}

// The size arrives as 64 bits because it is a sum of 32-bit fields from the input; it is compared
// before being narrowed, so a huge sum cannot wrap into a small one.
std::optional<BlockExtent> extent(std::uint32_t magic, std::uint64_t size, std::uint32_t outputBytes,
                                  std::size_t available) {
    if (size > available) return std::nullopt;
    return BlockExtent{magic, static_cast<std::size_t>(size), outputBytes};
}

// Limits every decoder relies on, whichever header version carried them.
bool fieldsInRange(const LzfseHeader& h) {
    if (h.literalCount > kMaxLiteralsPerBlock || h.matchCount > kMaxMatchesPerBlock) return false;
    for (const auto s : h.literalState)
        if (s >= kLiteralStates) return false;
    if (h.lState >= kLStates || h.mState >= kMStates || h.dState >= kDStates) return false;
    // A table may sum to less than its state count, and an all-zero one passes here; only a larger
    // sum is refused.
    return frequencySum(h.lFreq()) <= kLStates && frequencySum(h.mFreq()) <= kMStates &&
           frequencySum(h.dFreq()) <= kDStates && frequencySum(h.literalFreq()) <= kLiteralStates;
}

// Reads the 360 prefix-coded frequencies packed LSB-first in `codes`. Every
// code must lie inside, and no whole byte may be left over.
bool unpackFrequencies(std::span<const std::uint8_t> codes, std::array<std::uint16_t, kFrequencyCount>& freq) {
    const std::size_t totalBits = codes.size() * 8;
    std::size_t pos = 0;
    for (auto& f : freq) {
        std::uint32_t w = 0;
        const std::size_t byte = pos >> 3;
        // Three bytes always hold a whole code: at most 7 bits of offset plus 14 of code make 21.
        // Near the end, missing bytes read as zeros, and the position check below rejects a code
        // that used them.
        for (std::size_t i = 0; i < 3 && byte + i < codes.size(); ++i) w |= std::uint32_t(codes[byte + i]) << (8 * i);
        w >>= pos & 7;
        int length;
        std::uint32_t value;
        if ((w & 1) == 0) {
            length = 2, value = (w >> 1) & 1;
        } else if ((w & 2) == 0) {
            length = 3, value = 2 + ((w >> 2) & 1);
        } else if ((w & 4) == 0) {
            length = 5, value = 4 + ((w >> 3) & 3);
        } else if ((w & 8) == 0) {
            length = 8, value = 8 + ((w >> 4) & 15);
        } else {
            // Four set low bits mark the longest form, whose 10 value bits cover 24 to 1047.
            length = 14, value = 24 + ((w >> 4) & 1023);
        }
        pos += static_cast<std::size_t>(length);
        if (pos > totalBits) return false;
        f = static_cast<std::uint16_t>(value);
    }
    // Up to 7 leftover bits are the writer's rounding to a whole byte.
    return totalBits - pos < 8;
}

// The prefix code of one frequency value: {bits written LSB-first, length}.
struct FrequencyCode {
    std::uint32_t bits;
    int length;
};

// Inverse of the decoding in unpackFrequencies: the low bits select the length, the offset within
// the range sits above them. For 5 this gives 3 + (1 << 3) = 11 in 5 bits; the reader sees 1, 1,
// 0, then takes 4 + 1 = 5. Values above 1047 do not fit the 14-bit form.
FrequencyCode frequencyCode(std::uint32_t v) {
    if (v < 2) return {v << 1, 2};
    if (v < 4) return {1 + ((v - 2) << 2), 3};
    if (v < 8) return {3 + ((v - 4) << 3), 5};
    if (v < 24) return {7 + ((v - 8) << 4), 8};
    return {15 + ((v - 24) << 4), 14};
}

}  // namespace

std::optional<BlockExtent> measureBlock(std::span<const std::uint8_t> rest) {
    if (rest.size() < 4) return std::nullopt;
    const std::uint8_t* p = rest.data();
    const std::uint32_t magic = load32(p);
    switch (magic) {
    case kMagicEnd: return BlockExtent{magic, 4, 0};
    case kMagicRaw:
        if (rest.size() < kRawHeaderSize) return std::nullopt;
        // A raw block stores its bytes as they are, so one field gives both the payload and the
        // output size.
        return extent(magic, kRawHeaderSize + std::uint64_t(load32(p + 4)), load32(p + 4), rest.size());
    case kMagicLzvn:
        if (rest.size() < kLzvnHeaderSize) return std::nullopt;
        return extent(magic, kLzvnHeaderSize + std::uint64_t(load32(p + 8)), load32(p + 4), rest.size());
    case kMagicV1:
        if (rest.size() < kV1HeaderSize) return std::nullopt;
        return extent(magic, kV1HeaderSize + std::uint64_t(load32(p + 20)) + load32(p + 24), load32(p + 4), rest.size());
    case kMagicV2: {
        if (rest.size() < kV2FixedHeaderSize) return std::nullopt;
        // The v2 header has a variable length, as its frequency codes follow the fixed part; its
        // size is therefore read from the block and must at least cover that part.
        const std::uint32_t headerSize = field(load64(p + 24), 0, 32);
        if (headerSize < kV2FixedHeaderSize) return std::nullopt;
        const std::uint64_t payload = field(load64(p + 8), 20, 20) + std::uint64_t(field(load64(p + 16), 40, 20));
        return extent(magic, headerSize + payload, load32(p + 4), rest.size());
    }
    default: return std::nullopt;
    }
}

// Reads at fixed offsets without checking the length, so the block must already have passed
// measureBlock, which ensures a full v1 header.
std::optional<LzfseHeader> parseV1Header(std::span<const std::uint8_t> block) {
    const std::uint8_t* p = block.data();
    LzfseHeader h;
    h.headerSize = kV1HeaderSize;
    h.outputBytes = load32(p + 4);
    h.literalCount = load32(p + 12);
    h.matchCount = load32(p + 16);
    h.literalPayloadBytes = load32(p + 20);
    h.lmdPayloadBytes = load32(p + 24);
    const auto literalBits = static_cast<std::int32_t>(load32(p + 28));
    const auto lmdBits = static_cast<std::int32_t>(load32(p + 40));
    // v1 stores padding as a negative bit count: -3 means 3 padding bits. The range is checked
    // before the sign is flipped.
    if (literalBits < -8 || literalBits > 0 || lmdBits < -8 || lmdBits > 0) return std::nullopt;
    h.literalPad = -literalBits;
    h.lmdPad = -lmdBits;
    for (int i = 0; i < 4; ++i) h.literalState[i] = load16(p + 32 + 2 * i);
    h.lState = load16(p + 44);
    h.mState = load16(p + 46);
    h.dState = load16(p + 48);
    for (int i = 0; i < kFrequencyCount; ++i) h.freq[i] = load16(p + 50 + 2 * i);
    if (!fieldsInRange(h)) return std::nullopt;
    return h;
}

std::optional<LzfseHeader> parseV2Header(std::span<const std::uint8_t> block) {
    const std::uint8_t* p = block.data();
    const std::uint64_t w0 = load64(p + 8), w1 = load64(p + 16), w2 = load64(p + 24);
    LzfseHeader h;
    h.outputBytes = load32(p + 4);
    h.literalCount = field(w0, 0, 20);
    h.literalPayloadBytes = field(w0, 20, 20);
    h.matchCount = field(w0, 40, 20);
    // v2 stores 7 minus the padding in 3 bits, so a stored 5 means 2 padding bits. All eight
    // values are valid and need no check.
    h.literalPad = 7 - static_cast<int>(field(w0, 60, 3));
    for (int i = 0; i < 4; ++i) h.literalState[i] = static_cast<std::uint16_t>(field(w1, 10 * i, 10));
    h.lmdPayloadBytes = field(w1, 40, 20);
    h.lmdPad = 7 - static_cast<int>(field(w1, 60, 3));
    h.headerSize = field(w2, 0, 32);
    h.lState = static_cast<std::uint16_t>(field(w2, 32, 10));
    h.mState = static_cast<std::uint16_t>(field(w2, 42, 10));
    h.dState = static_cast<std::uint16_t>(field(w2, 52, 10));
    // Keeps the subspan below inside the block and its length from going negative.
    if (h.headerSize < kV2FixedHeaderSize || h.headerSize > block.size()) return std::nullopt;
    // A header with no frequency bytes leaves every frequency 0; only a block
    // without literals and triples can then be decoded.
    if (h.headerSize > kV2FixedHeaderSize &&
        !unpackFrequencies(block.subspan(kV2FixedHeaderSize, h.headerSize - kV2FixedHeaderSize), h.freq))
        return std::nullopt;
    if (!fieldsInRange(h)) return std::nullopt;
    return h;
}

// Rounds the code bits up to whole bytes, as writeV2Frequencies does. With all 360 frequencies
// zero, that is 720 bits, or 90 bytes after the fixed part.
std::size_t v2HeaderSize(const LzfseHeader& h) {
    std::size_t codeBits = 0;
    for (const auto f : h.freq) codeBits += static_cast<std::size_t>(frequencyCode(f).length);
    return kV2FixedHeaderSize + (codeBits + 7) / 8;
}

// Run this before writing the payload behind the header: each flush stores 8 bytes, so the last
// ones can spill over what follows.
void writeV2Frequencies(const LzfseHeader& h, std::uint8_t* header) {
    ForwardBitWriter codes(header + kV2FixedHeaderSize);
    for (const auto f : h.freq) {
        const FrequencyCode c = frequencyCode(f);
        codes.write(c.bits, c.length);
        codes.flush();
    }
    int pad = 0;
    // The padding count is dropped because the reader accepts any tail shorter than a byte.
    codes.finish(pad);
}

// Fields are joined without masking, so each must fit its width or it corrupts its neighbour: 20
// bits for counts and payload sizes, 10 for states, 32 for the header size. Both paddings must be
// 0 to 7, the range ForwardBitWriter::finish returns.
void writeV2FixedPart(const LzfseHeader& h, std::uint8_t* p) {
    const auto literalBits = std::uint64_t(7 - h.literalPad), lmdBits = std::uint64_t(7 - h.lmdPad);
    store32(p, kMagicV2);
    store32(p + 4, h.outputBytes);
    store64(p + 8, std::uint64_t(h.literalCount) | std::uint64_t(h.literalPayloadBytes) << 20 |
                       std::uint64_t(h.matchCount) << 40 | literalBits << 60);
    store64(p + 16, std::uint64_t(h.literalState[0]) | std::uint64_t(h.literalState[1]) << 10 |
                        std::uint64_t(h.literalState[2]) << 20 | std::uint64_t(h.literalState[3]) << 30 |
                        std::uint64_t(h.lmdPayloadBytes) << 40 | lmdBits << 60);
    store64(p + 24, std::uint64_t(h.headerSize) | std::uint64_t(h.lState) << 32 | std::uint64_t(h.mState) << 42 |
                        std::uint64_t(h.dState) << 52);
}

}  // namespace saylark::LZFSE::detail
