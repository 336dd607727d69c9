// Fuzzes the archive file reader over arbitrary bytes. Any input must give an
// archive or a SaylarkError, never a crash, and an archive that was read must
// survive being written and read again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto contents = saylark::ArchiveFile::read(std::span<const std::uint8_t>(data, size));
        if (!saylark::ArchiveJSON::decode(saylark::ArchiveJSON::encode(contents.archive))) std::abort();
    } catch (const saylark::SaylarkError&) {}
    return 0;
}
