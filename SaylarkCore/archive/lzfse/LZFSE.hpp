#pragma once
// Our LZFSE codec: the compressed form of an archive's JSON payload.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace saylark::LZFSE {

// Refuse to produce more output than this, instead of exhausting memory.
inline constexpr std::size_t kDefaultOutputCap = std::size_t(2) << 30;  // 2 GiB

// Compresses a whole buffer into one LZFSE stream (ending in its end-of-stream block).
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input);

// Decompresses a whole LZFSE stream. Nothing when the stream is damaged,
// truncated, or would decode to more than outputCap bytes.
std::optional<std::vector<std::uint8_t>> decode(std::span<const std::uint8_t> input,
                                                std::size_t outputCap = kDefaultOutputCap);

}  // namespace saylark::LZFSE
