#pragma once
// Copying a live Messages database into a private snapshot file.
//
// Nothing is ever created or changed beside the user's database. Only regular
// files are read: a database path or companion that is a FIFO, a device or a
// folder is never opened (companions that are no regular file count as
// absent). When a write-ahead log and its shared-memory index lie next to the
// database a writer may be running, and recent messages may exist only in its
// log, so the copy is made with SQLite's online backup from a read-only
// connection, which sees the log's pages; that connection is the only one
// ever opened on the user's file. Otherwise no writer is running (a log
// without its index, a rollback journal left by a writer that died), or the
// backup failed or stayed busy beyond its limit: then the file and its
// "-wal", "-shm" and "-journal" companions are copied as they are, and SQLite
// replays the log, or rolls back the half-written transaction, inside the
// private copy when it is opened. Stateless; any thread.

#include <chrono>
#include <filesystem>

namespace saylark::SnapshotCopy {

// Copies `source` to `destination` (a new file in a private folder). Throws
// SaylarkError::notAMessagesDatabase when the source is no regular file, and
// SaylarkError::cannotOpen("it could not be copied") when it cannot be read
// or the copy cannot be written; failures of the backup only lead to the
// file copy, and a companion that cannot be copied is left out.
void take(const std::filesystem::path& source, const std::filesystem::path& destination,
          std::chrono::milliseconds busyLimit);

// The path of a database's companion file: the path with `suffix` appended.
std::filesystem::path companion(const std::filesystem::path& database, const char* suffix);

}  // namespace saylark::SnapshotCopy
