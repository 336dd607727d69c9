// Fuzzes the archive document reader directly (the file reader reaches it only
// through decompression, which random bytes seldom pass). Whatever it accepts
// must be written back to a document that it accepts again, unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "SaylarkCore/archive/ArchiveJSON.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto archive = saylark::ArchiveJSON::decode(std::span<const std::uint8_t>(data, size));
    if (!archive) return 0;
    const auto once = saylark::ArchiveJSON::encode(*archive);
    const auto again = saylark::ArchiveJSON::decode(once);
    if (!again || saylark::ArchiveJSON::encode(*again) != once) std::abort();
    return 0;
}
