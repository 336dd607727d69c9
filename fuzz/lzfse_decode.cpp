// Decodes arbitrary bytes as an LZFSE stream under a modest output cap.
// Whatever decodes must survive a round trip through our encoder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "SaylarkCore/archive/lzfse/LZFSE.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kCap = std::size_t(16) << 20;
    const auto out = saylark::LZFSE::decode({data, size}, kCap);
    if (!out) return 0;
    if (out->size() > kCap) std::abort();
    const auto again = saylark::LZFSE::decode(saylark::LZFSE::encode(*out), kCap);
    if (!again || *again != *out) std::abort();
    return 0;
}
