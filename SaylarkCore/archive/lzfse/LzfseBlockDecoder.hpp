#pragma once
// Decodes one compressed LZFSE block (v1 or v2, after its header is parsed).

#include <cstdint>
#include <memory>
#include <span>

#include "SaylarkCore/archive/lzfse/BlockHeader.hpp"
#include "SaylarkCore/archive/lzfse/FSE.hpp"
#include "SaylarkCore/archive/lzfse/OutputBuffer.hpp"

namespace saylark::LZFSE::detail {

class LzfseBlockDecoder {
public:
    LzfseBlockDecoder();
    ~LzfseBlockDecoder();
    LzfseBlockDecoder(const LzfseBlockDecoder&) = delete;
    LzfseBlockDecoder& operator=(const LzfseBlockDecoder&) = delete;

    // Appends the block's output. `block` is the whole block, header
    // included. Returns false, leaving the output's size unchanged, when the
    // block is damaged: tables that do not fill their states, a bit stream
    // read past its start, a distance before the start of the output, more
    // literals used than decoded, or an output size other than the header's.
    bool decode(const LzfseHeader& header, std::span<const std::uint8_t> block, OutputBuffer& out);

private:
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace saylark::LZFSE::detail
