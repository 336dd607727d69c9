// The stream encoder: a raw block for tiny inputs, one LZVN block for short
// ones (when it is smaller than the input), LZFSE v2 blocks from 4096 bytes
// on; always closed by the end-of-stream block.

#include <algorithm>

#include "SaylarkCore/archive/lzfse/ByteIO.hpp"
#include "SaylarkCore/archive/lzfse/Format.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "SaylarkCore/archive/lzfse/LzfseEncoder.hpp"
#include "SaylarkCore/archive/lzfse/LzvnEncoder.hpp"

namespace saylark::LZFSE {

namespace {

using namespace detail;

constexpr std::size_t kSmallestLzvnInput = 8;
constexpr std::size_t kSmallestLzfseInput = 4096;
// Inputs are cut into independent pieces of this size so that the match
// finder's positions fit its 32-bit fields; every block of a piece matches
// only within it.
constexpr std::size_t kPieceSize = std::size_t(1) << 30;

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    store32(out.data() + at, v);
}

void appendRaw(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out) {
    appendU32(out, kMagicRaw);
    appendU32(out, static_cast<std::uint32_t>(input.size()));
    out.insert(out.end(), input.begin(), input.end());
}

}  // namespace

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> out;
    if (input.size() < kSmallestLzvnInput) {
        appendRaw(input, out);
    } else if (input.size() < kSmallestLzfseInput) {
        const std::vector<std::uint8_t> lzvn = lzvnEncode(input);
        if (lzvn.size() < input.size()) {
            appendU32(out, kMagicLzvn);
            appendU32(out, static_cast<std::uint32_t>(input.size()));
            appendU32(out, static_cast<std::uint32_t>(lzvn.size()));
            out.insert(out.end(), lzvn.begin(), lzvn.end());
        } else {
            appendRaw(input, out);
        }
    } else {
        out.reserve(input.size() / 2 + 1024);
        for (std::size_t at = 0; at < input.size(); at += kPieceSize)
            appendLzfseBlocks(input.subspan(at, std::min(kPieceSize, input.size() - at)), out);
    }
    appendU32(out, kMagicEnd);
    return out;
}

}  // namespace saylark::LZFSE
