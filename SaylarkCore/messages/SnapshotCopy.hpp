#pragma once
// Copying a live Messages database into a private snapshot file.
//
// When a write-ahead log lies next to the database, recent messages may exist
// only in the log, so the copy is made with SQLite's online backup from a
// read-only connection, which sees the log's pages. That connection is the
// only one ever opened on the user's file. When the backup cannot be made (no
// log, or the backup fails or stays busy beyond its limit) the file and its
// "-wal" and "-shm" companions are copied as they are.

#include <chrono>
#include <filesystem>

namespace saylark::SnapshotCopy {

// Copies `source` to `destination` (a new file in a private folder). Throws
// std::system_error (std::filesystem::filesystem_error) when the file copy
// fails; failures of the backup only lead to the file copy.
void take(const std::filesystem::path& source, const std::filesystem::path& destination,
          std::chrono::milliseconds busyLimit);

// The path of a database's companion file: the path with `suffix` appended.
std::filesystem::path companion(const std::filesystem::path& database, const char* suffix);

}  // namespace saylark::SnapshotCopy
