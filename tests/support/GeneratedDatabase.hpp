#pragma once
// Messages databases made by `saylark-dev make-db` for end-to-end tests, with
// the manifest that says what the generator put in them.
//
// A database is made once per set of settings and shared: by every test of a
// process, and through a cache folder in the build tree by every test process
// (CTest runs each test in a process of its own). The cache is keyed by the
// settings and by the size and time of the tool's binary, so a rebuilt
// generator makes fresh databases; a lock file keeps two processes from
// making the same one at once. Attachment paths inside a database are
// absolute, so a database is made in the folder where it stays.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SaylarkCore/messages/ResolvedContact.hpp"
#include "makedb/Manifest.hpp"

namespace saylark::test {

// make-db's schema generations, oldest first.
inline const std::vector<std::string> kSchemaGenerations = {"ios6",  "ios9",    "ios10", "ios11",
                                                            "ios14", "macos14", "modern"};

// The people, group events and places of a manifest are make-db's own records.
using GeneratedHandle = makedb::HandleEntry;
using GeneratedPerson = makedb::PersonEntry;
using GeneratedEvent = makedb::EventEntry;  // handle 0 is the user; other is the handle added or removed
using GeneratedPlace = makedb::PlaceEntry;

// The counters of the manifest by their names ("rows", "messages", ...) and
// the kept rows per message kind ("text", "media", ...). Read back by name
// rather than as make-db's `Counts` fields, so that a test compares the
// counters it names (a table of names) with the extraction's; a chat, which
// holds them, is therefore a record of its own too.
struct GeneratedCounts {
    std::map<std::string, std::int64_t> values;
    std::map<std::string, std::int64_t> kinds;

    // 0 for a name the manifest does not have.
    std::int64_t operator[](const std::string& name) const;
    void add(const GeneratedCounts& other);
};

struct GeneratedChat {
    std::int64_t rowid = 0;
    std::string guid, identifier, service, displayName;
    bool isGroup = false;
    std::vector<std::int64_t> members;  // handle ROWIDs at the end of the history
    GeneratedCounts counts;
    std::vector<GeneratedEvent> events;
};

struct GeneratedDatabase {
    std::filesystem::path database, attachments;
    std::string schema;
    bool nanoseconds = true, wal = false;
    std::int64_t messages = 0;
    std::vector<GeneratedPerson> people;
    std::vector<GeneratedChat> chats;
    std::vector<GeneratedPlace> places;

    const GeneratedChat* chat(std::int64_t rowid) const;
    // The counters summed over the chats.
    GeneratedCounts countsOf(const std::vector<std::int64_t>& chatIDs) const;
    // The address of a handle ROWID ("" when the manifest has none).
    std::string address(std::int64_t handleRowid) const;
};

// An address book that knows every handle of every person of the manifest,
// filed by handle key as the save wizard files contacts: person i is the
// contact "person-i" with its manifest name and the photo bytes {i, 0xFF}.
ContactResolver addressBookOf(const GeneratedDatabase& db);

struct GenerateSettings {
    std::string schema;
    std::uint64_t seed = 1;
    std::int64_t messages = 600;
    bool wal = false;
};

// The database for the settings, made on first use. Fails the test (and
// returns null) when the tool fails; returns null with `whyNot` set when the
// tool or the schema is not available, for the caller to skip.
const GeneratedDatabase* generatedDatabase(const GenerateSettings& settings, std::string& whyNot);

}  // namespace saylark::test

// Skips the current test when a generated database cannot be had, saying why.
#define SAYLARK_REQUIRE_GENERATED(var, ...)                                                               \
    std::string var##_whyNot;                                                                             \
    const ::saylark::test::GeneratedDatabase* var##_ptr =                                                 \
        ::saylark::test::generatedDatabase(::saylark::test::GenerateSettings{__VA_ARGS__}, var##_whyNot); \
    if (!var##_ptr) {                                                                                     \
        if (!var##_whyNot.empty()) GTEST_SKIP() << var##_whyNot;                                          \
        return;                                                                                           \
    }                                                                                                     \
    const ::saylark::test::GeneratedDatabase& var = *var##_ptr
