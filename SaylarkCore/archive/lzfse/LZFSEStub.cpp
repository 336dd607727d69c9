// Placeholder until the codec lands: replaced by the encoder and decoder files.
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"

namespace saylark::LZFSE {
std::vector<std::uint8_t> encode(std::span<const std::uint8_t>) { return {}; }
std::optional<std::vector<std::uint8_t>> decode(std::span<const std::uint8_t>, std::size_t) { return std::nullopt; }
}  // namespace saylark::LZFSE
