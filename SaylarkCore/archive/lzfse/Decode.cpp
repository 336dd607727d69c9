// The stream decoder: walks the chain of blocks once to check the framing
// and add up the output size (refusing it over the cap), then decodes each
// block into one continuous output, later blocks' matches reaching back
// into earlier blocks' bytes.
//
// A long stream written in segments (see kSegmentSize) is decoded on all
// cores at once: each stretch of blocks starting at a multiple of
// kDecodeStretch goes straight into its place in the output, and may not
// reach back before its start. A stream that does reach back there (written in one
// piece) fails that and is decoded again from the start, block by block.

#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include <tbb/parallel_for.h>

#include "SaylarkCore/archive/lzfse/BlockHeader.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "SaylarkCore/archive/lzfse/LzfseBlockDecoder.hpp"
#include "SaylarkCore/archive/lzfse/LzvnDecoder.hpp"
#include "SaylarkCore/archive/lzfse/OutputBuffer.hpp"

namespace saylark::LZFSE {

namespace {

using namespace detail;

struct Block {
    BlockExtent extent;
    std::size_t at = 0;      // where it starts in the input
    std::size_t output = 0;  // where its output starts
};

// The stream's blocks before its end block, or nothing when a block is
// unknown or truncated, the end block is missing, or the total output would
// pass the cap.
std::optional<std::vector<Block>> measureStream(std::span<const std::uint8_t> input, std::size_t outputCap) {
    std::vector<Block> blocks;
    std::uint64_t total = 0;
    std::size_t at = 0;
    for (;;) {
        const auto block = measureBlock(input.subspan(at));
        if (!block) return std::nullopt;
        if (block->magic == kMagicEnd) return blocks;
        blocks.push_back({*block, at, std::size_t(total)});
        total += block->outputBytes;
        if (total > outputCap) return std::nullopt;
        at += block->size;
    }
}

std::size_t outputSize(const std::vector<Block>& blocks) {
    return blocks.empty() ? 0 : blocks.back().output + blocks.back().extent.outputBytes;
}

// Appends one block's output; false when it is damaged.
bool decodeBlock(std::span<const std::uint8_t> input, const Block& b, std::optional<LzfseBlockDecoder>& lzfse,
                 OutputBuffer& out) {
    const auto block = input.subspan(b.at, b.extent.size);
    switch (b.extent.magic) {
    case kMagicRaw:
        out.makeRoom(b.extent.outputBytes);
        std::memcpy(out.data() + out.size(), block.data() + kRawHeaderSize, b.extent.outputBytes);
        out.setSize(out.size() + b.extent.outputBytes);
        return true;
    case kMagicLzvn: return decodeLzvnBlock(block.subspan(kLzvnHeaderSize), b.extent.outputBytes, out);
    case kMagicV1:
    case kMagicV2: {
        const auto header = b.extent.magic == kMagicV1 ? parseV1Header(block) : parseV2Header(block);
        if (!header) return false;
        if (!lzfse) lzfse.emplace();  // its working memory only when needed
        return lzfse->decode(*header, block, out);
    }
    }
    return false;
}

// Where the segments start: the blocks whose output starts at a multiple of
// the decoding stretch. Nothing when the stream has fewer than two, or holds an
// LZVN block (whose copies need slack after every block).
std::optional<std::vector<std::size_t>> segmentStarts(const std::vector<Block>& blocks) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].extent.magic == kMagicLzvn) return std::nullopt;
        if (blocks[i].output % kDecodeStretch == 0) starts.push_back(i);
    }
    if (starts.size() < 2) return std::nullopt;
    return starts;
}

// Decodes the segments side by side; nothing when one of them fails.
std::optional<std::vector<std::uint8_t>> decodeSegments(std::span<const std::uint8_t> input,
                                                        const std::vector<Block>& blocks,
                                                        const std::vector<std::size_t>& starts) {
    const std::size_t total = outputSize(blocks);
    std::vector<std::uint8_t> output;
    output.reserve(total + OutputBuffer::kSlack);
    LargeBuffers::adviseHugePages(output.data(), output.capacity());
    // Each segment's memory is made on the core that fills it.
    const auto segmentEnd = [&](std::size_t k) { return k + 1 < starts.size() ? blocks[starts[k + 1]].output : total; };
    tbb::parallel_for(std::size_t(0), starts.size(), [&](std::size_t k) {
        const std::size_t from = blocks[starts[k]].output;
        LargeBuffers::populate(output.data() + from, segmentEnd(k) - from);
    });
    output.resize(total + OutputBuffer::kSlack);
    std::atomic<bool> failed{false};
    tbb::parallel_for(std::size_t(0), starts.size(), [&](std::size_t k) {
        const std::size_t from = blocks[starts[k]].output, to = segmentEnd(k);
        const std::size_t last = k + 1 < starts.size() ? starts[k + 1] : blocks.size();
        OutputBuffer window(output.data() + from, to - from, k + 1 < starts.size() ? 0 : OutputBuffer::kSlack);
        std::optional<LzfseBlockDecoder> lzfse;
        for (std::size_t i = starts[k]; i < last && !failed; ++i)
            if (!decodeBlock(input, blocks[i], lzfse, window)) failed = true;
    });
    if (failed) return std::nullopt;
    output.resize(total);
    return output;
}

// Up-front allocation: the whole output when the stream is plausible, but
// never more than a generous multiple of the input, since the sizes are
// still unproven; blocks grow the buffer as they prove their sizes.
std::size_t initialAllocation(std::size_t total, std::size_t inputSize) {
    const std::size_t plausible = 8 * inputSize + (std::size_t(1) << 20);
    return total < plausible ? total : plausible;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode(std::span<const std::uint8_t> input, std::size_t outputCap) {
    const auto blocks = measureStream(input, outputCap);
    if (!blocks) return std::nullopt;
    const std::size_t total = outputSize(*blocks);
    // Segments take the whole output at once: only for plausible sizes.
    if (const auto starts = segmentStarts(*blocks); starts && initialAllocation(total, input.size()) == total)
        if (auto output = decodeSegments(input, *blocks, *starts)) return output;

    OutputBuffer out(total, initialAllocation(total, input.size()));
    std::optional<LzfseBlockDecoder> lzfse;
    for (const Block& block : *blocks)
        if (!decodeBlock(input, block, lzfse, out)) return std::nullopt;
    return out.take();
}

}  // namespace saylark::LZFSE
