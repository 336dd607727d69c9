#pragma once
// Decodes one LZVN block: byte-oriented instructions carrying literals and
// matches, ended by an 8-byte end instruction.

#include <cstdint>
#include <span>

#include "SaylarkCore/archive/lzfse/OutputBuffer.hpp"

namespace saylark::LZFSE::detail {

// Appends the output of the instruction stream `payload`, which must produce
// exactly `outputBytes` bytes and end with the end instruction as its last
// bytes. Returns false, leaving the output's size unchanged, on an invalid
// opcode, an instruction running past the payload, a distance of 0 or before
// the start of the output, or any other size.
bool decodeLzvnBlock(std::span<const std::uint8_t> payload, std::uint32_t outputBytes, OutputBuffer& out);

}  // namespace saylark::LZFSE::detail
