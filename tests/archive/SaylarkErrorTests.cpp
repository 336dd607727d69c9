/*
 * Fixes the exact sentence that each kind of SaylarkError gives through what(), and the rule by
 * which two errors are equal.
 */
#include <gtest/gtest.h>

#include "SaylarkCore/archive/SaylarkError.hpp"

namespace saylark {
namespace {

// The detail is put into the sentence as it stands, so an empty one leaves empty parentheses. The
// exception is notAMessagesDatabase, which shows only the last path component and ignores a
// trailing slash: "/home/a/folder/" becomes "folder".
TEST(SaylarkError, SentencesShownToTheUser) {
    struct Row {
        SaylarkError error;
        const char* sentence;
    };
    const Row rows[] = {
        {SaylarkError::noMessagesDatabase("/x/chat.db"), "No Messages database was found at /x/chat.db."},
        {SaylarkError::cannotOpen("disk I/O error"), "The database could not be opened (disk I/O error)."},
        {SaylarkError::cannotOpen(""), "The database could not be opened ()."},
        {SaylarkError::notAMessagesDatabase("/home/a/notes.db"), "notes.db is not a Messages database."},
        {SaylarkError::notAMessagesDatabase("/home/a/folder/"), "folder is not a Messages database."},
        {SaylarkError::notAMessagesDatabase("plain.db"), "plain.db is not a Messages database."},
        {SaylarkError::sqlite("no such table: x"), "Reading the database failed (no such table: x)."},
        {SaylarkError::badArchive("bad magic"), "This saylark file could not be opened (bad magic)."},
        {SaylarkError::needsFullDiskAccess(), "saylark needs Full Disk Access to read Messages on this Mac."},
        {SaylarkError::nothingToExtract(), "That conversation has no messages."},
    };
    for (const auto& row : rows) EXPECT_STREQ(row.error.what(), row.sentence);
}

// Both the case and the detail take part in equality. Errors without a detail still differ from
// each other, and from another case whose detail is empty, so comparing the details alone would
// not do.
TEST(SaylarkError, EqualityByCaseAndDetail) {
    EXPECT_EQ(SaylarkError::sqlite("x"), SaylarkError::sqlite("x"));
    EXPECT_NE(SaylarkError::sqlite("x"), SaylarkError::cannotOpen("x"));
    EXPECT_NE(SaylarkError::needsFullDiskAccess(), SaylarkError::nothingToExtract());
    EXPECT_NE(SaylarkError::needsFullDiskAccess(), SaylarkError::cannotOpen(""));
    EXPECT_NE(SaylarkError::nothingToExtract(), SaylarkError::badArchive(""));
    EXPECT_FALSE(SaylarkError::nothingToExtract().hasDetail());
}

}  // namespace
}  // namespace saylark
