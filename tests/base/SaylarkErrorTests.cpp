/*
 * Checks the sentences that reach the user when something fails. SaylarkError values are compared
 * through what(), and by case and detail for equality. Exceptions of other types go through
 * sentenceFor, which passes the sentence of a SaylarkError on and turns the rest into general
 * wording.
 */
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "SaylarkCore/base/SaylarkError.hpp"

namespace saylark {
namespace {

// The detail appears unchanged, even when it is empty. Only notAMessagesDatabase shortens its path
// to the last component, and a trailing slash does not make that component empty.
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
        {SaylarkError::needsFullDiskAccess(),
         "saylark is not allowed to read the Messages folder. Check that your user can read it, then try again."},
        {SaylarkError::nothingToExtract(), "That conversation has no messages."},
    };
    for (const auto& row : rows) EXPECT_STREQ(row.error.what(), row.sentence);
}

// Two errors are equal when both case and detail agree. The pairs with an empty detail show that
// the case is compared even where there is no text to tell the errors apart.
TEST(SaylarkError, EqualityByCaseAndDetail) {
    EXPECT_EQ(SaylarkError::sqlite("x"), SaylarkError::sqlite("x"));
    EXPECT_NE(SaylarkError::sqlite("x"), SaylarkError::cannotOpen("x"));
    EXPECT_NE(SaylarkError::needsFullDiskAccess(), SaylarkError::nothingToExtract());
    EXPECT_NE(SaylarkError::needsFullDiskAccess(), SaylarkError::cannotOpen(""));
    EXPECT_NE(SaylarkError::nothingToExtract(), SaylarkError::badArchive(""));
    EXPECT_FALSE(SaylarkError::nothingToExtract().hasDetail());
}

// Errors of the standard library reach the user as sentences that name no
// private path and no internal.
TEST(SaylarkError, OtherErrorsBecomePlainSentences) {
    // Carries two paths and its own message, none of which may show. Only the text of the error
    // code comes through, in lower case.
    const std::filesystem::filesystem_error copy("cannot copy file", "chat.db", "/tmp/x/saylark-snapshot-1/snapshot.db",
                                                 std::make_error_code(std::errc::invalid_argument));
    // The rows hold references, so each exception keeps its real type and sentenceFor can tell
    // them apart. Brace initialization extends the life of the temporaries to that of the array.
    // The types overlap: filesystem_error is a system_error, and that is a runtime_error, so the
    // narrower type has to be recognised first or its error code would be lost in the general
    // sentence.
    const struct {
        const std::exception& error;
        const char* sentence;
    } rows[] = {
        {SaylarkError::badArchive("it is cut short"), "This saylark file could not be opened (it is cut short)."},
        {std::bad_alloc(), "There is not enough memory to finish this."},
        {copy, "A file could not be read or written (invalid argument)."},
        {std::system_error(std::make_error_code(std::errc::no_space_on_device), "write /tmp/private/file"),
         "A file could not be read or written (no space left on device)."},
        {std::length_error("basic_string::_M_create"), "Something went wrong, and this could not be finished."},
        {std::runtime_error("locale::facet::_S_create_c_locale name not valid"),
         "Something went wrong, and this could not be finished."},
        {SaylarkError::unsafeTemporaryFolder("/tmp/saylark-1000"),
         "The temporary folder /tmp/saylark-1000 is not safe to use, and no other could be made."},
    };
    for (const auto& row : rows) EXPECT_EQ(SaylarkError::sentenceFor(row.error), row.sentence);
}

}  // namespace
}  // namespace saylark
