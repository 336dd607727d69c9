#pragma once
// A random message history over a world of people and chats: sessions of
// back-and-forth in each chat, with every kind of row the platform writes
// that the schema generation can hold.

#include <cstdint>

#include "makedb/AttachmentFiles.hpp"
#include "makedb/Random.hpp"
#include "makedb/RowWriter.hpp"
#include "makedb/World.hpp"

namespace saylark::makedb {

// Writes exactly `rows` message rows over the world's chats.
void writeHistory(Random& random, RowWriter& writer, World& world, AttachmentFiles& files, std::int64_t rows);

}  // namespace saylark::makedb
