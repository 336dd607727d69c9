#include "SaylarkCore/archive/lzfse/LzfseBlockDecoder.hpp"

namespace saylark::LZFSE::detail {

namespace {

struct Triple {
    std::uint16_t l;
    std::uint16_t m;
    std::uint32_t d;
};

}  // namespace

// Working memory, allocated once per stream: the block's decoded literals
// (with room for the wide copies' overreach), its triples and its tables.
struct LzfseBlockDecoder::Scratch {
    std::uint8_t literals[kMaxLiteralsPerBlock + OutputBuffer::kSlack];
    Triple triples[kMaxMatchesPerBlock];
    LiteralDecodeEntry literalTable[kLiteralStates];
    ValueDecodeEntry lTable[kLStates];
    ValueDecodeEntry mTable[kMStates];
    ValueDecodeEntry dTable[kDStates];
};

// Left uninitialised: only decoded bytes are used (the wide copies may read
// a little further, but what they carry lands in the output's slack).
LzfseBlockDecoder::LzfseBlockDecoder() : scratch_(new Scratch) {}
LzfseBlockDecoder::~LzfseBlockDecoder() = default;

namespace {

// Decodes the literal stream: literal i comes from state i mod 4.
bool decodeLiterals(const LzfseHeader& h, const std::uint8_t* payload, const LiteralDecodeEntry* table,
                    std::uint8_t* literals) {
    BackwardBitReader in;
    if (!in.start(payload, payload + h.literalPayloadBytes, h.literalPad)) return false;
    std::uint32_t s0 = h.literalState[0], s1 = h.literalState[1], s2 = h.literalState[2], s3 = h.literalState[3];
    const auto step = [&](std::uint32_t& state) {
        const LiteralDecodeEntry e = table[state];
        state = e.nextBase + in.read(e.stateBits);
        return e.symbol;
    };
    std::uint32_t i = 0;
    for (; i + 4 <= h.literalCount; i += 4) {
        in.refill();  // a group of four reads at most 40 bits
        literals[i] = step(s0);
        literals[i + 1] = step(s1);
        literals[i + 2] = step(s2);
        literals[i + 3] = step(s3);
    }
    in.refill();
    std::uint32_t* const states[3] = {&s0, &s1, &s2};
    for (int q = 0; i < h.literalCount; ++i, ++q) literals[i] = step(*states[q]);
    return in.ok();
}

// One L, M or D value: state bits on top, extra bits below, in one read.
inline std::uint32_t decodeValue(const ValueDecodeEntry* table, std::uint32_t& state, BackwardBitReader& in) {
    const ValueDecodeEntry e = table[state];
    const std::uint32_t bits = in.read(e.totalBits);
    state = e.nextBase + (bits >> e.valueBits);
    return e.valueBase + (bits & ((1u << e.valueBits) - 1));
}

}  // namespace

bool LzfseBlockDecoder::decode(const LzfseHeader& h, std::span<const std::uint8_t> block, OutputBuffer& out) {
    Scratch& s = *scratch_;
    const std::uint8_t* literalPayload = block.data() + h.headerSize;
    const std::uint8_t* lmdPayload = literalPayload + h.literalPayloadBytes;

    if (h.literalCount > 0) {
        if (!buildLiteralDecodeTable(h.literalFreq(), s.literalTable)) return false;
        if (!decodeLiterals(h, literalPayload, s.literalTable, s.literals)) return false;
    }

    // Decode and check every triple before writing anything, so that no
    // header size is trusted for allocation until the block has proved it.
    const std::uint64_t start = out.size();
    std::uint64_t pos = start;
    std::uint32_t literalsUsed = 0;
    if (h.matchCount > 0) {
        if (!buildValueDecodeTable(kLStateBits, h.lFreq(), kLExtraBits.data(), kLBase.data(), s.lTable) ||
            !buildValueDecodeTable(kMStateBits, h.mFreq(), kMExtraBits.data(), kMBase.data(), s.mTable) ||
            !buildValueDecodeTable(kDStateBits, h.dFreq(), kDExtraBits.data(), kDBase.data(), s.dTable))
            return false;
        BackwardBitReader in;
        if (!in.start(lmdPayload, lmdPayload + h.lmdPayloadBytes, h.lmdPad)) return false;
        std::uint32_t ls = h.lState, ms = h.mState, ds = h.dState;
        std::uint32_t distance = 0;  // 0: none yet in this block
        for (std::uint32_t i = 0; i < h.matchCount; ++i) {
            in.refill();  // a triple reads at most 54 bits
            const std::uint32_t l = decodeValue(s.lTable, ls, in);
            const std::uint32_t m = decodeValue(s.mTable, ms, in);
            const std::uint32_t d = decodeValue(s.dTable, ds, in);
            if (d != 0) distance = d;  // 0 repeats the previous triple's distance
            literalsUsed += l;
            pos += l;
            if (distance == 0 || distance > pos || literalsUsed > h.literalCount) return false;
            pos += m;
            s.triples[i] = {static_cast<std::uint16_t>(l), static_cast<std::uint16_t>(m), distance};
        }
        if (!in.ok()) return false;
    }
    if (pos - start != h.outputBytes) return false;

    out.makeRoom(h.outputBytes);
    std::uint8_t* dst = out.data() + start;
    const std::uint8_t* lit = s.literals;
    // The wide copies of a triple write up to 15 bytes past its end; only
    // the end of a window without slack needs the exact ones.
    const std::uint8_t* const wideUntil = out.limit() - 15;
    for (std::uint32_t i = 0; i < h.matchCount; ++i) {
        const Triple t = s.triples[i];
        if (dst + t.l + t.m <= wideUntil) {
            if (t.l) wideCopy(dst, lit, t.l);
            matchCopy(dst + t.l, t.d, t.m);
        } else {
            std::memcpy(dst, lit, t.l);
            exactMatchCopy(dst + t.l, t.d, t.m);
        }
        dst += t.l + t.m;
        lit += t.l;
    }
    out.setSize(static_cast<std::size_t>(pos));
    return true;
}

}  // namespace saylark::LZFSE::detail
