#pragma once
// The LZVN encoder, used for short inputs where entropy-coding tables would
// cost more than they save.

#include <cstdint>
#include <span>
#include <vector>

namespace saylark::LZFSE::detail {

// The LZVN instruction stream coding `input`, end instruction included.
// Input of at least 4 bytes; distances stay within 65535.
std::vector<std::uint8_t> lzvnEncode(std::span<const std::uint8_t> input);

}  // namespace saylark::LZFSE::detail
