/*
 * Expands LZVN instructions by looking up each opcode's class and reducing it to an instruction
 * size, a literal count, a match length and a distance. A shared tail then checks these against
 * the payload and output that remain, and copies the literals before the match. Bytes go into room
 * past the buffer's current size, which is raised only at the end instruction, so a failed return
 * leaves it as it was.
 */
#include "SaylarkCore/archive/lzfse/LzvnDecoder.hpp"

#include <array>
#include <cstring>

#include "SaylarkCore/archive/lzfse/ByteIO.hpp"
#include "SaylarkCore/archive/lzfse/Format.hpp"

namespace saylark::LZFSE::detail {

namespace {

// Instruction classes: small/medium/large/previous distance (literals then
// a match), small/large literal run, small/large match at the previous
// distance, no-op, end, and invalid.
enum class Op : std::uint8_t { sd, md, ld, pd, sl, ll, sm, lm, nop, eos, bad };

constexpr std::array<Op, 256> kOps = [] {
    std::array<Op, 256> ops{};
    for (int b = 0; b < 256; ++b) {
        Op op;
        // Single opcodes and ranges are tested before the low three bits, since many of them also
        // end in 6 or 7: 0x06 would otherwise become pd.
        if (b == 0x06) op = Op::eos;
        else if (b == 0x0E || b == 0x16) op = Op::nop;
        else if ((b >= 0x1E && b <= 0x3E && (b & 7) == 6) || (b >= 0x70 && b <= 0x7F) || (b >= 0xD0 && b <= 0xDF))
            op = Op::bad;
        else if (b >= 0xA0 && b <= 0xBF) op = Op::md;
        else if (b == 0xE0) op = Op::ll;
        else if (b > 0xE0 && b <= 0xEF) op = Op::sl;
        else if (b == 0xF0) op = Op::lm;
        else if (b > 0xF0) op = Op::sm;
        else if ((b & 7) == 7) op = Op::ld;
        else if ((b & 7) == 6) op = Op::pd;
        else op = Op::sd;
        ops[b] = op;
    }
    return ops;
}();

// The largest output one payload byte can stand for (a 2-byte instruction
// copying 271 bytes); a block claiming more is damaged.
constexpr std::uint64_t kMostOutputPerByte = 136;

}  // namespace

bool decodeLzvnBlock(std::span<const std::uint8_t> payload, std::uint32_t outputBytes, OutputBuffer& out) {
    if (outputBytes == 0 || outputBytes > kMostOutputPerByte * payload.size()) return false;
    out.makeRoom(outputBytes);
    std::uint8_t* const base = out.data();
    // Starting at the existing size lets matches reach back into output that was there before this
    // block.
    std::size_t pos = out.size();
    const std::size_t end = pos + outputBytes;
    const std::uint8_t* p = payload.data();
    const std::uint8_t* const pe = p + payload.size();
    std::size_t previous = 0;  // the last distance given; 0 until one is

    for (;;) {
        if (p == pe) return false;
        const std::uint32_t b0 = *p;
        const std::size_t avail = static_cast<std::size_t>(pe - p);
        std::size_t fixed = 1, l = 0, m = 0, d = previous;
        switch (kOps[b0]) {
        case Op::sd:
            if (avail < 2) return false;
            // Low bits 6 and 7 select other classes, so the distance is at most 5 * 256 + 255 =
            // 1535.
            fixed = 2, l = b0 >> 6, m = ((b0 >> 3) & 7) + 3, d = ((b0 & 7) << 8) | p[1];
            break;
        case Op::md: {
            if (avail < 3) return false;
            const std::uint32_t u = load16(p + 1);
            // The length's low two bits sit below the distance: AC 41 1F gives u = 8001, l = 1, m
            // = (16 | 1) + 3 = 20, d = 2000.
            fixed = 3, l = (b0 >> 3) & 3, m = (((b0 & 7) << 2) | (u & 3)) + 3, d = u >> 2;
            break;
        }
        case Op::ld:
            if (avail < 3) return false;
            fixed = 3, l = b0 >> 6, m = ((b0 >> 3) & 7) + 3, d = load16(p + 1);
            break;
        case Op::pd: l = b0 >> 6, m = ((b0 >> 3) & 7) + 3; break;
        case Op::sl: l = b0 & 15; break;
        case Op::ll:
            if (avail < 2) return false;
            fixed = 2, l = p[1] + 16u;
            break;
        case Op::sm: m = b0 & 15; break;
        case Op::lm:
            if (avail < 2) return false;
            fixed = 2, m = p[1] + 16u;
            break;
        case Op::nop: ++p; continue;
        case Op::eos:
            if (avail != kLzvnEndSize || pos != end) return false;
            out.setSize(pos);
            return true;
        case Op::bad: return false;
        }
        // pos never passes end, so the subtraction cannot wrap.
        if (avail < fixed + l || end - pos < l + m) return false;
        const std::uint8_t* lit = p + fixed;
        if (l > 0) {
            if (avail - fixed >= l + 16) wideCopy(base + pos, lit, l);
            else std::memcpy(base + pos, lit, l);
        }
        pos += l;
        p += fixed + l;
        if (m > 0) {
            // Tested after the literals are in place, because a match may start inside them; d is
            // still 0 if the previous distance is used before one was given.
            if (d == 0 || d > pos) return false;
            previous = d;
            matchCopy(base + pos, d, m);
            pos += m;
        }
    }
}

}  // namespace saylark::LZFSE::detail
