#pragma once
// Bytes: a run of binary data held in memory (image data, file contents,
// encoded output), as the records and the readers and writers below them
// pass it around.
//
// Thread contract: a plain value; one thread uses a value at a time.

#include <cstdint>
#include <vector>

namespace saylark {

using Bytes = std::vector<std::uint8_t>;

}  // namespace saylark
