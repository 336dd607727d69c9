// The stream encoder: a raw block for tiny inputs, one LZVN block for short
// ones (when it is smaller than the input), LZFSE v2 blocks from 4096 bytes
// on; always closed by the end-of-stream block. Long inputs are cut into
// segments that are encoded on all cores at once: each segment's blocks match
// only within it, so the stream is one ordinary sequence of blocks that any
// decoder reads, and the cut points depend on the input's length alone, so
// the bytes are the same whatever the number of cores.

#include <algorithm>

#include <tbb/parallel_for.h>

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
// Inputs longer than this are cut into independent segments of this size
// (the last one shorter). A segment starts without history, which costs a
// few hundred bytes of a 4 MiB segment of text (well under 1%); segments this
// long also keep the match finder's positions inside its 32-bit fields.
constexpr std::size_t kSegmentSize = std::size_t(4) << 20;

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

// The v2 blocks of every segment of `input`, encoded side by side and
// appended in input order.
void appendSegments(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out) {
    const std::size_t count = (input.size() + kSegmentSize - 1) / kSegmentSize;
    std::vector<std::vector<std::uint8_t>> segments(count);
    tbb::parallel_for(std::size_t(0), count, [&](std::size_t i) {
        const std::size_t at = i * kSegmentSize;
        segments[i].reserve(kSegmentSize / 2);
        appendLzfseBlocks(input.subspan(at, std::min(kSegmentSize, input.size() - at)), segments[i]);
    });
    std::size_t total = 4;
    for (const auto& segment : segments) total += segment.size();
    out.reserve(total);
    for (auto& segment : segments) {
        out.insert(out.end(), segment.begin(), segment.end());
        std::vector<std::uint8_t>().swap(segment);
    }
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
    } else if (input.size() <= kSegmentSize) {
        out.reserve(input.size() / 2 + 1024);
        appendLzfseBlocks(input, out);
    } else {
        appendSegments(input, out);
    }
    appendU32(out, kMagicEnd);
    return out;
}

}  // namespace saylark::LZFSE
