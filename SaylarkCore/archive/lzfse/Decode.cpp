// The stream decoder: walks the chain of blocks once to check the framing
// and add up the output size (refusing it over the cap), then decodes each
// block into one continuous output, later blocks' matches reaching back
// into earlier blocks' bytes.

#include <cstring>
#include <optional>

#include "SaylarkCore/archive/lzfse/BlockHeader.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "SaylarkCore/archive/lzfse/LzfseBlockDecoder.hpp"
#include "SaylarkCore/archive/lzfse/LzvnDecoder.hpp"
#include "SaylarkCore/archive/lzfse/OutputBuffer.hpp"

namespace saylark::LZFSE {

namespace {

using namespace detail;

// The stream's whole output size, or nothing when a block is unknown or
// truncated, the end block is missing, or the total would pass the cap.
std::optional<std::size_t> measureStream(std::span<const std::uint8_t> input, std::size_t outputCap) {
    std::uint64_t total = 0;
    std::size_t at = 0;
    for (;;) {
        const auto block = measureBlock(input.subspan(at));
        if (!block) return std::nullopt;
        if (block->magic == kMagicEnd) return static_cast<std::size_t>(total);
        total += block->outputBytes;
        if (total > outputCap) return std::nullopt;
        at += block->size;
    }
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
    const auto total = measureStream(input, outputCap);
    if (!total) return std::nullopt;

    OutputBuffer out(*total, initialAllocation(*total, input.size()));
    std::optional<LzfseBlockDecoder> lzfse;  // its working memory only when needed
    std::size_t at = 0;
    for (;;) {
        const BlockExtent extent = *measureBlock(input.subspan(at));
        const auto block = input.subspan(at, extent.size);
        at += extent.size;
        switch (extent.magic) {
            case kMagicEnd:
                return out.take();
            case kMagicRaw: {
                out.makeRoom(extent.outputBytes);
                std::memcpy(out.data() + out.size(), block.data() + kRawHeaderSize, extent.outputBytes);
                out.setSize(out.size() + extent.outputBytes);
                break;
            }
            case kMagicLzvn:
                if (!decodeLzvnBlock(block.subspan(kLzvnHeaderSize), extent.outputBytes, out)) return std::nullopt;
                break;
            case kMagicV1:
            case kMagicV2: {
                const auto header = extent.magic == kMagicV1 ? parseV1Header(block) : parseV2Header(block);
                if (!header) return std::nullopt;
                if (!lzfse) lzfse.emplace();
                if (!lzfse->decode(*header, block, out)) return std::nullopt;
                break;
            }
        }
    }
}

}  // namespace saylark::LZFSE
