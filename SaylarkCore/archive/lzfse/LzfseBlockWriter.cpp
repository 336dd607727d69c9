#include "SaylarkCore/archive/lzfse/LzfseBlockWriter.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "SaylarkCore/archive/lzfse/BitStreams.hpp"
#include "SaylarkCore/archive/lzfse/BlockHeader.hpp"
#include "SaylarkCore/archive/lzfse/FSE.hpp"
#include "SaylarkCore/archive/lzfse/Format.hpp"

namespace saylark::LZFSE::detail {

namespace {

// Symbol of every value up to the largest, for the L and M tables.
template <std::size_t Symbols, std::uint32_t MaxValue>
constexpr std::array<std::uint8_t, MaxValue + 1> symbolTable(const std::array<std::uint32_t, Symbols>& base) {
    std::array<std::uint8_t, MaxValue + 1> table{};
    std::size_t s = 0;
    for (std::uint32_t v = 0; v <= MaxValue; ++v) {
        while (s + 1 < Symbols && base[s + 1] <= v) ++s;
        table[v] = static_cast<std::uint8_t>(s);
    }
    return table;
}

constexpr auto kLSymbolOf = symbolTable<kLSymbols, kMaxL>(kLBase);
constexpr auto kMSymbolOf = symbolTable<kMSymbols, kMaxM>(kMBase);

// D symbols follow a closed form: with w = v + 4, symbol 4g + j has base
// 2^g (4 + j) - 4, so g = floor(log2 w) - 2 and j = (w >> g) - 4.
inline std::uint32_t dSymbolOf(std::uint32_t v) {
    const std::uint32_t w = v + 4;
    const int g = std::bit_width(w) - 3;
    return 4 * static_cast<std::uint32_t>(g) + (w >> g) - 4;
}

struct Histograms {
    std::array<std::uint32_t, kLSymbols> l{};
    std::array<std::uint32_t, kMSymbols> m{};
    std::array<std::uint32_t, kDSymbols> d{};
    std::array<std::uint32_t, kLiteralSymbols> literal{};
};

// Literal stream: four states, literal i with state i mod 4, encoded from
// the last group of four to the first (the decoder reads it the other way).
// A last group of fewer than four is completed with zeros.
std::size_t encodeLiterals(std::span<const std::uint8_t> literals, const EncodeEntry* table, std::uint8_t* out,
                           LzfseHeader& h) {
    ForwardBitWriter bits(out);
    std::uint32_t q[4] = {0, 0, 0, 0};
    const auto encodeGroup = [&](const std::uint8_t* group) {
        for (int i = 3; i >= 0; --i) fseEncode(q[i], table[group[i]], kLiteralStates, bits);
        bits.flush();
    };
    std::size_t g = literals.size() / 4;
    if (literals.size() % 4 != 0) {
        std::uint8_t last[4] = {0, 0, 0, 0};
        std::copy(literals.begin() + std::ptrdiff_t(4 * g), literals.end(), last);
        encodeGroup(last);
    }
    while (g-- > 0) encodeGroup(literals.data() + 4 * g);
    for (int i = 0; i < 4; ++i) h.literalState[i] = static_cast<std::uint16_t>(q[i]);
    return bits.finish(h.literalPad);
}

// Adds the bytes to a histogram, in four partial counts: one count alone
// would wait on its own last increment whenever a byte repeats.
void countLiterals(std::span<const std::uint8_t> bytes, std::array<std::uint32_t, kLiteralSymbols>& hist) {
    std::array<std::array<std::uint32_t, kLiteralSymbols>, 4> part{};
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4)
        for (int k = 0; k < 4; ++k) ++part[k][bytes[i + k]];
    for (; i < bytes.size(); ++i) ++part[0][bytes[i]];
    for (int s = 0; s < kLiteralSymbols; ++s) hist[s] += part[0][s] + part[1][s] + part[2][s] + part[3][s];
}

struct LmdTables {
    EncodeEntry l[kLSymbols];
    EncodeEntry m[kMSymbols];
    EncodeEntry d[kDSymbols];
};

// L,M,D stream: 64 zero bits first, then the triples from last to first,
// each as D, M, L, each value's extra bits before its symbol's state bits.
std::size_t encodeTriples(std::span<const EncoderTriple> coded, const LmdTables& t, std::uint8_t* out, LzfseHeader& h) {
    ForwardBitWriter bits(out);
    bits.write(0, 32);
    bits.flush();
    bits.write(0, 32);
    bits.flush();
    std::uint32_t ls = 0, ms = 0, ds = 0;
    for (std::size_t i = coded.size(); i-- > 0;) {
        const EncoderTriple& x = coded[i];
        const std::uint32_t dSym = dSymbolOf(x.d), mSym = kMSymbolOf[x.m], lSym = kLSymbolOf[x.l];
        bits.write(x.d - kDBase[dSym], kDExtraBits[dSym]);
        fseEncode(ds, t.d[dSym], kDStates, bits);
        bits.write(x.m - kMBase[mSym], kMExtraBits[mSym]);
        fseEncode(ms, t.m[mSym], kMStates, bits);
        bits.write(x.l - kLBase[lSym], kLExtraBits[lSym]);
        fseEncode(ls, t.l[lSym], kLStates, bits);
        bits.flush();
    }
    h.lState = static_cast<std::uint16_t>(ls);
    h.mState = static_cast<std::uint16_t>(ms);
    h.dState = static_cast<std::uint16_t>(ds);
    return bits.finish(h.lmdPad);
}

}  // namespace

void appendLzfseBlock(std::span<EncoderTriple> coded, std::span<const std::uint8_t> literals,
                      std::vector<std::uint8_t>& out) {
    const std::size_t paddedLiterals = (literals.size() + 3) & ~std::size_t(3);

    // Repeat codes, histograms of what will actually be coded.
    Histograms hist;
    std::uint64_t outputBytes = 0;
    for (std::size_t i = coded.size(); i-- > 0;) {
        outputBytes += std::uint64_t(coded[i].l) + coded[i].m;
        if (i > 0 && coded[i].d == coded[i - 1].d) coded[i].d = 0;
        ++hist.l[kLSymbolOf[coded[i].l]];
        ++hist.m[kMSymbolOf[coded[i].m]];
        ++hist.d[dSymbolOf(coded[i].d)];
    }
    countLiterals(literals, hist.literal);
    hist.literal[0] += static_cast<std::uint32_t>(paddedLiterals - literals.size());

    LzfseHeader h;
    h.outputBytes = static_cast<std::uint32_t>(outputBytes);
    h.literalCount = static_cast<std::uint32_t>(paddedLiterals);
    h.matchCount = static_cast<std::uint32_t>(coded.size());
    auto freq = std::span(h.freq);
    normalise(hist.l, kLStateBits, freq.subspan(0, kLSymbols));
    normalise(hist.m, kMStateBits, freq.subspan(kLSymbols, kMSymbols));
    normalise(hist.d, kDStateBits, freq.subspan(kLSymbols + kMSymbols, kDSymbols));
    normalise(hist.literal, kLiteralStateBits, freq.subspan(kLSymbols + kMSymbols + kDSymbols));

    EncodeEntry literalTable[kLiteralSymbols];
    LmdTables lmd;
    buildEncodeTable(kLiteralStateBits, h.literalFreq(), literalTable);
    buildEncodeTable(kLStateBits, h.lFreq(), lmd.l);
    buildEncodeTable(kMStateBits, h.mFreq(), lmd.m);
    buildEncodeTable(kDStateBits, h.dFreq(), lmd.d);

    // Room for the header, at most 10 bits per literal and 54 per triple,
    // and the bit writers' overreach; cut to size at the end.
    h.headerSize = v2HeaderSize(h);
    const std::size_t at = out.size();
    out.resize(at + h.headerSize + paddedLiterals * 10 / 8 + 8 + coded.size() * 54 / 8 + 32);
    std::uint8_t* const block = out.data() + at;
    writeV2Frequencies(h, block);
    std::uint8_t* const literalPayload = block + h.headerSize;
    h.literalPayloadBytes = static_cast<std::uint32_t>(encodeLiterals(literals, literalTable, literalPayload, h));
    h.lmdPayloadBytes = static_cast<std::uint32_t>(encodeTriples(coded, lmd, literalPayload + h.literalPayloadBytes, h));
    writeV2FixedPart(h, block);
    out.resize(at + h.headerSize + h.literalPayloadBytes + h.lmdPayloadBytes);
}

}  // namespace saylark::LZFSE::detail
