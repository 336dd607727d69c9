// Fuzzes the archive document reader directly (the file reader reaches it only
// through decompression, which random bytes seldom pass). Whatever it accepts
// must be written back to a document that it accepts again, unchanged; the
// checks for documents from files only ever refuse more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "SaylarkCore/archive/ArchiveJSON.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> document(data, size);
    const auto archive = saylark::ArchiveJSON::decode(document);
    const auto checked = saylark::ArchiveJSON::decode(document, nullptr, {.order = true, .maxRecords = size / 4});
    if (checked && !archive) std::abort();
    if (!archive) return 0;
    const auto once = saylark::ArchiveJSON::encode(*archive);
    const auto again = saylark::ArchiveJSON::decode(once);
    if (!again || saylark::ArchiveJSON::encode(*again) != once) std::abort();
    return 0;
}
