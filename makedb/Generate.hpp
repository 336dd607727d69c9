#pragma once
// make-db as a whole: a new database of a chosen schema generation, filled
// with a random history or a named story, its attachment files in a folder
// next to it and its manifest beside both.

#include <cstdint>
#include <filesystem>
#include <string>

#include "makedb/Manifest.hpp"

namespace saylark::makedb {

struct GenerateOptions {
    std::filesystem::path database;  // must not exist yet
    std::string schema;              // empty: the newest generation
    std::uint64_t seed = 1;
    std::int64_t messages = 2000;  // message rows of a random history
    std::int64_t people = 0;       // people of a random history; 0: by its size (6 to 48)
    bool wal = false;              // leave the last rows in a write-ahead log
    std::string story;             // "sample", or empty for a random history
};

// Writes everything and returns the manifest it also saved. Throws
// SaylarkError for a bad schema or story name or an existing output file,
// std::system_error for file-system failures.
Manifest generate(const GenerateOptions& options);

}  // namespace saylark::makedb
