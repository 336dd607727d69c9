// make-db: the databases it writes, checked with plain SQL and the
// libraries' own readers rather than with the generator's code.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <libexif/exif-data.h>
#include <plist/plist.h>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "support/TestSupport.hpp"
#include "makedb/Generate.hpp"
#include "makedb/Schema.hpp"

namespace saylark::makedb {
namespace {

namespace fs = std::filesystem;

// A read-only connection and one-value queries.
class Db {
public:
    // Read-only mode makes a missing database a reported failure, where a plain open would create
    // an empty one. EXPECT is used because a gtest ASSERT returns from its function, which a
    // constructor does not allow.
    explicit Db(const fs::path& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
    }
    // SQLite refuses to close a connection that still has live statements, so count and rows each
    // finalize theirs before returning. Closing a null handle does nothing.
    ~Db() { sqlite3_close(db_); }
    // Reads the first column of the first row. A query that does not compile, or one without a
    // row, gives -1, which no COUNT(*) can equal, so the caller's comparison fails as well. A NULL
    // value reads as 0.
    std::int64_t count(const std::string& sql) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return -1;
        }
        std::int64_t v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return v;
    }
    // Every row of a query as texts (NULL as "<null>").
    std::vector<std::vector<std::string>> rows(const std::string& sql) const {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The reference stays valid while the row is filled, because out grows again only at
            // the next step.
            auto& row = out.emplace_back();
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // SQLite owns this text and may drop it at the next step, so push_back copies it
                // into a string at once.
                const auto* t = sqlite3_column_text(stmt, i);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }
    bool hasColumn(const std::string& table, const std::string& column) const {
        return count("SELECT COUNT(*) FROM pragma_table_info('" + table + "') WHERE name = '" + column + "'") == 1;
    }

private:
    sqlite3* db_ = nullptr;
};

// Runs the generator with the common options and leaves the people count at its default. Empty
// schema and story names are passed on as they are. An error from generate reaches the caller,
// which the tests of bad requests rely on.
Manifest make(const fs::path& db, const std::string& schema, std::uint64_t seed, std::int64_t messages,
              bool wal = false, const std::string& story = {}) {
    GenerateOptions o;
    o.database = db;
    o.schema = schema;
    o.seed = seed;
    o.messages = messages;
    o.wal = wal;
    o.story = story;
    return generate(o);
}

// The reaction, event and join conditions as SQL, for the columns a schema has.
std::string reactionCondition(const Db& db) {
    // The outer parentheses matter: callers put AND or AND NOT in front, and without them the OR
    // terms would escape the chat filter. For a schema without the column, "0" makes AND match
    // nothing and AND NOT keep every row. The query must name the message table m.
    return db.hasColumn("message", "associated_message_type")
               ? "(m.associated_message_type = 1000 OR m.associated_message_type BETWEEN 2000 AND 2007 OR "
                 "m.associated_message_type BETWEEN 3000 AND 3007)"
               : "0";
}
std::string systemCondition(const Db& db) {
    // Only item_type is looked up, so a schema that has it must have group_action_type too, or the
    // queries built from this would not compile.
    return db.hasColumn("message", "item_type") ? "(m.item_type <> 0 OR m.group_action_type <> 0)" : "0";
}

// For each schema, 1500 rows are generated and the manifest's counts for each chat are compared
// with counts taken by SQL. Optional columns are looked up first, so one set of checks serves old
// and new schemas.
TEST(MakeDb, EverySchemaGivesADatabaseWhoseRowsMatchTheManifest) {
    for (const auto& name : schemaNames()) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const Manifest manifest = make(dir / "chat.db", name, 7, 1500);
        Db db(dir / "chat.db");
        for (const char* table : {"message", "handle", "chat", "chat_message_join", "chat_handle_join"})
            EXPECT_EQ(
                db.count(std::string("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='") + table + "'"),
                1)
                << table;
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM message"), 1500);
        EXPECT_EQ(manifest.messages, 1500);
        // A sound database answers with the single row "ok"; otherwise the rows describe the
        // problems found.
        EXPECT_EQ(db.rows("PRAGMA integrity_check").at(0).at(0), "ok");

        // Times: seconds in the old generations, nanoseconds in the new ones.
        const std::int64_t minDate = db.count("SELECT MIN(date) FROM message");
        const std::int64_t maxDate = db.count("SELECT MAX(date) FROM message");
        // Dates count from the start of 2001. In seconds, 300,000,000 falls in July 2010 and
        // 600,000,000 in January 2020, so the old generations must lie between them. In
        // nanoseconds 100,000,000,000 is only 100 seconds, yet it is far above any plausible date
        // in seconds, so the bound tells the units apart.
        if (manifest.nanoseconds) {
            EXPECT_GT(minDate, 100'000'000'000) << "nanoseconds";
        } else {
            EXPECT_GT(minDate, 300'000'000);
            EXPECT_LT(maxDate, 600'000'000);
        }

        // Which columns exist depends on the schema alone, so the conditions are built once for
        // all its chats.
        const std::string reaction = reactionCondition(db), system = systemCondition(db);
        const bool hide = db.hasColumn("attachment", "hide_attachment");
        for (const auto& chat : manifest.chats) {
            SCOPED_TRACE(chat.guid);
            const std::string inChat =
                " FROM message m JOIN chat_message_join j ON j.message_id = m.ROWID WHERE j.chat_id = " +
                std::to_string(chat.rowid);
            const Counts& c = chat.counts;
            EXPECT_EQ(db.count("SELECT COUNT(*)" + inChat), c.rows);
            EXPECT_EQ(db.count("SELECT COUNT(*)" + inChat + " AND " + reaction), c.reactionRows);
            EXPECT_EQ(db.count("SELECT COUNT(*)" + inChat + " AND " + system), c.systemEvents);
            // Reactions and system events also carry is_from_me, so both are excluded here. A row
            // whose associated_message_type were NULL would be in neither this count nor the
            // reaction count, because NOT NULL is still NULL in SQL.
            EXPECT_EQ(db.count("SELECT COUNT(*)" + inChat + " AND NOT " + reaction + " AND NOT " + system +
                               " AND m.is_from_me = 1"),
                      c.fromMe);
            // These two sums pin down fromThem without a query of its own. With 100 rows, 5 system
            // events, 15 reaction rows and 30 messages from me, there must be 80 messages, 50 of
            // them from them.
            EXPECT_EQ(c.messages, c.fromMe + c.fromThem);
            EXPECT_EQ(c.rows, c.messages + c.systemEvents + c.reactionRows);
            // Attachments of reaction rows, hidden ones and plugin payloads are left out. COALESCE
            // is needed because NULL NOT LIKE gives NULL, which would drop attachments without a
            // file name, and those do belong to the count.
            const std::string counted =
                "SELECT COUNT(*) FROM attachment a JOIN message_attachment_join x ON x.attachment_id = a.ROWID "
                "JOIN message m ON m.ROWID = x.message_id JOIN chat_message_join j ON j.message_id = m.ROWID "
                "WHERE j.chat_id = " +
                std::to_string(chat.rowid) + " AND NOT " + reaction + (hide ? " AND a.hide_attachment = 0" : "") +
                " AND COALESCE(a.filename, '') NOT LIKE '%.pluginPayloadAttachment'";
            EXPECT_EQ(db.count(counted), c.attachments);
            // date_retracted is expected wherever date_edited exists. Schemas without them cannot
            // record edits or unsent messages, so the manifest must claim none.
            if (db.hasColumn("message", "date_edited")) {
                EXPECT_EQ(db.count("SELECT COUNT(*)" + inChat + " AND m.date_edited > 0"), c.edited);
                EXPECT_EQ(db.count("SELECT COUNT(*)" + inChat + " AND m.date_retracted > 0"), c.unsent);
            } else {
                EXPECT_EQ(c.edited + c.unsent, 0);
            }
            // Only replies whose original is in this database count. The subquery looks at all
            // messages, not just those of this chat.
            if (db.hasColumn("message", "thread_originator_guid")) {
                EXPECT_EQ(
                    db.count("SELECT COUNT(*)" + inChat + " AND m.thread_originator_guid IN (SELECT guid FROM message)"),
                    c.replies);
            }
            // This is an upper bound, not an equality: with 5 reactions added and 2 removed, at
            // most 3 may still stand, but fewer also pass.
            EXPECT_LE(c.reactionsStanding, c.reactionsAdded - c.reactionsRemoved);
            EXPECT_EQ(c.duplicates, 0);
        }
        // Members: one handle for a one-to-one chat, at least two for a group.
        for (const auto& chat : manifest.chats) {
            // The member rows are checked against the rule for the chat's kind and then against
            // the manifest's own list.
            const auto members =
                db.count("SELECT COUNT(*) FROM chat_handle_join WHERE chat_id = " + std::to_string(chat.rowid));
            if (chat.isGroup) EXPECT_GE(members, 2);
            else EXPECT_EQ(members, 1);
            EXPECT_EQ(static_cast<std::size_t>(members), chat.members.size());
        }
    }
}

// Two runs with equal options must agree byte for byte in both the database and the manifest, so
// nothing such as the current time may reach the output. A third run with another seed shows that
// the seed has an effect.
TEST(MakeDb, OneSeedGivesTheSameBytesAnotherSeedOthers) {
    test::TempDir dir;
    const fs::path db = dir / "chat.db";
    make(db, "", 42, 800);
    // Both files are read into memory first, because the second run writes to the same paths.
    const auto first = test::readBytes(db);
    const auto firstManifest = test::readBytes(manifestPathFor(db));
    // Everything from the first run is removed, since generate refuses an existing database and
    // leftovers could influence the second run.
    fs::remove_all(attachmentsDirFor(db));
    fs::remove(manifestPathFor(db));
    fs::remove(db);
    make(db, "", 42, 800);
    EXPECT_TRUE(test::readBytes(db) == first) << "same seed, same path: byte-identical database";
    EXPECT_TRUE(test::readBytes(manifestPathFor(db)) == firstManifest);

    make(dir / "other.db", "", 43, 800);
    EXPECT_FALSE(test::readBytes(dir / "other.db") == first);
}

TEST(MakeDb, RicherGenerationsHoldEveryKindOfRow) {
    test::TempDir dir;
    // The checks below ask for at least one row of each kind, so the run must be large enough for
    // the rare ones. Fewer messages or another seed could leave a kind out without the generator
    // being wrong.
    const Manifest manifest = make(dir / "chat.db", "modern", 3, 6000);
    Db db(dir / "chat.db");
    const Counts t = manifest.totals();
    EXPECT_GT(t.reactionsAdded, 0);
    EXPECT_GT(t.reactionsRemoved, 0);
    EXPECT_GT(t.replies, 0);
    EXPECT_GT(t.edited, 0);
    EXPECT_GT(t.unsent, 0);
    EXPECT_GT(t.systemEvents, 0);
    EXPECT_GT(t.textFromBody, 0);
    EXPECT_GT(t.attachmentsMissing, 0);
    EXPECT_GT(t.reactionsUnmatched, 0);
    EXPECT_EQ(t.emptyNoAttachment, 0);
    // A kind absent from the map reads as 0 and fails with its name, where at() alone would throw
    // and end the test.
    for (const char* kind : {"text", "media", "sticker", "audio", "app", "system"})
        EXPECT_GT(t.kinds.count(kind) ? t.kinds.at(kind) : 0, 0) << kind;
    // Each tapback, its removal, emoji and sticker reactions.
    for (int type : {2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007})
        EXPECT_GT(db.count("SELECT COUNT(*) FROM message WHERE associated_message_type = " + std::to_string(type)), 0)
            << type;
    // One removal anywhere in this range is enough; unlike the additions above, the removal types
    // are not checked one by one.
    EXPECT_GT(db.count("SELECT COUNT(*) FROM message WHERE associated_message_type BETWEEN 3000 AND 3005"), 0);
    // The loop above has already shown that type 2006 occurs, so a result of 0 means that each
    // such row has its emoji, not that there are no such rows.
    EXPECT_EQ(
        db.count(
            "SELECT COUNT(*) FROM message WHERE associated_message_type = 2006 AND associated_message_emoji IS NULL"),
        0);
    EXPECT_GT(db.count("SELECT COUNT(*) FROM message WHERE associated_message_guid LIKE 'bp:%'"), 0);
    EXPECT_GT(db.count("SELECT COUNT(*) FROM message WHERE expressive_send_style_id IS NOT NULL"), 0);
    EXPECT_GT(db.count("SELECT COUNT(*) FROM message WHERE balloon_bundle_id LIKE '%URLBalloonProvider'"), 0);
    // Such rows hold their text only in the body, so a reader that looks at the text column alone
    // would find nothing.
    EXPECT_GT(db.count("SELECT COUNT(*) FROM message WHERE text IS NULL AND attributedBody IS NOT NULL"), 0);
    // Group events of each kind, named and unnamed groups.
    for (const char* event : {"item_type = 1 AND group_action_type = 0", "item_type = 1 AND group_action_type = 1",
                              "item_type = 2", "item_type = 3 AND group_action_type = 0"})
        EXPECT_GT(db.count(std::string("SELECT COUNT(*) FROM message WHERE ") + event), 0) << event;
    // Style 43 marks a group. An unnamed one may hold NULL or an empty string, which COALESCE
    // treats alike in the next check.
    EXPECT_GT(db.count("SELECT COUNT(*) FROM chat WHERE style = 43 AND display_name <> ''"), 0);
    EXPECT_GT(db.count("SELECT COUNT(*) FROM chat WHERE style = 43 AND COALESCE(display_name, '') = ''"), 0);
    // One person over iMessage and SMS with the number written two ways, and an e-mail address.
    ASSERT_FALSE(manifest.people.empty());
    // The generator has to put this person first in the manifest; the checks below do not search
    // for them.
    const PersonEntry& first = manifest.people[0];
    std::set<std::string> services, ids;
    // The comma operator puts both inserts in the loop body. The sets drop repeats, so three
    // distinct ids over two services are the two spellings of the number and the e-mail address.
    for (const auto& h : first.handles) services.insert(h.service), ids.insert(h.id);
    EXPECT_EQ(services, (std::set<std::string>{"SMS", "iMessage"}));
    EXPECT_EQ(first.chats.size(), 3u);
    EXPECT_EQ(ids.size(), 3u);
    // Four languages.
    std::set<std::string> languages;
    for (const auto& chat : manifest.chats) languages.insert(chat.language);
    EXPECT_EQ(languages, (std::set<std::string>{"en", "es", "fr", "pt"}));
}

// Compares the top-level keys of each generated summary blob with those of a real one, for edited
// and for unsent messages. Key sets are compared, not values, since the texts and times differ.
TEST(MakeDb, SummaryBlobsHaveTheRealBlobsKeys) {
    test::TempDir dir;
    make(dir / "chat.db", "macos14", 5, 4000);
    Db db(dir / "chat.db");
    struct Case {
        const char* where;
        const char* fixture;
    };
    for (const Case& c : {Case{"date_edited > 0", "real/edited_message/Edited.plist"},
                          Case{"date_retracted > 0", "real/edited_message/Deleted.plist"}}) {
        SCOPED_TRACE(c.where);
        SAYLARK_REQUIRE_FIXTURE(path, c.fixture);
        const auto real = test::readBytes(path);
        plist_t realRoot = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(real.data()), static_cast<std::uint32_t>(real.size()), &realRoot);
        ASSERT_NE(realRoot, nullptr);
        // Collects the top-level keys only; nested dictionaries are not entered.
        const auto keysOf = [](plist_t dict) {
            std::set<std::string> keys;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(dict, &it);
            char* key = nullptr;
            plist_t value = nullptr;
            // libplist returns each key as a copy that the caller frees, while the value still
            // belongs to the dictionary. The key is null once the entries run out, which ends the
            // loop.
            for (plist_dict_next_item(dict, it, &key, &value); key; plist_dict_next_item(dict, it, &key, &value)) {
                keys.insert(key);
                free(key);
                key = nullptr;
            }
            free(it);
            return keys;
        };
        const auto expected = keysOf(realRoot);
        // The keys were copied into strings, so the parsed tree can go before they are compared.
        plist_free(realRoot);

        // A connection of its own is needed because Db returns texts, and a binary plist contains
        // zero bytes that would cut a text short.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2((dir / "chat.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(
                raw,
                (std::string("SELECT message_summary_info, text, attributedBody FROM message WHERE ") + c.where).c_str(),
                -1, &stmt, nullptr),
            SQLITE_OK);
        int seen = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++seen;
            plist_t root = nullptr;
            // The blob belongs to SQLite and is valid only until the next step, so it is parsed
            // within the same turn of the loop.
            plist_from_bin(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                           static_cast<std::uint32_t>(sqlite3_column_bytes(stmt, 0)), &root);
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(keysOf(root), expected);
            // An unsent message keeps neither text nor body. An edited one has its history under
            // "ec", then "0", as an array with at least two entries: the first version and one
            // edit.
            if (std::string(c.where).starts_with("date_retracted")) {
                EXPECT_EQ(sqlite3_column_type(stmt, 1), SQLITE_NULL);
                EXPECT_EQ(sqlite3_column_type(stmt, 2), SQLITE_NULL);
            } else {
                plist_t history = plist_dict_get_item(plist_dict_get_item(root, "ec"), "0");
                ASSERT_NE(history, nullptr);
                EXPECT_GE(plist_array_get_size(history), 2u);
            }
            plist_free(root);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        // Without this the test would pass when no row matched and the loop never ran.
        EXPECT_GT(seen, 0);
    }
}

TEST(MakeDb, WalModeLeavesTheNewestRowsInTheLog) {
    test::TempDir dir;
    const Manifest manifest = make(dir / "chat.db", "", 9, 2000, true);
    const fs::path wal = dir / "chat.db-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 32u) << "frames beyond the header";
    EXPECT_GT(manifest.totals().walRows, 0);
    // Through the log every row is there; the main file alone lacks the log's rows.
    EXPECT_EQ(Db(dir / "chat.db").count("SELECT COUNT(*) FROM message"), 2000);
    // The copy sits in a folder of its own, so SQLite finds no log beside it and sees only what
    // the main file holds. If the manifest reports 150 rows in the log, the copy must have 1850 of
    // the 2000.
    fs::create_directories(dir / "alone");
    fs::copy_file(dir / "chat.db", dir / "alone" / "chat.db");
    EXPECT_EQ(Db(dir / "alone" / "chat.db").count("SELECT COUNT(*) FROM message"), 2000 - manifest.totals().walRows);
}

// The stored path with a leading "~" expanded against $HOME.
fs::path expand(const std::string& stored) {
    // Skips two characters, "~" and the slash. With HOME as /tmp/t, "~/a/b.jpg" becomes
    // /tmp/t/a/b.jpg. If the slash stayed, the right side would be an absolute path and would
    // replace HOME altogether. Other paths come back unchanged.
    if (!stored.starts_with("~")) return stored;
    return fs::path(std::getenv("HOME")) / stored.substr(2);
}

TEST(MakeDb, AttachmentFilesAreThereOrMissingAsTheManifestSays) {
    test::TempDir dir;
    // With the output below $HOME, paths are stored the platform's way, with "~".
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldHome ? oldHome : "";
    // Must come before the generator runs, because the stored form of the paths depends on HOME,
    // and must hold until the loop has expanded them.
    setenv("HOME", dir.path().c_str(), 1);
    const Manifest manifest = make(dir / "chat.db", "", 11, 3000);
    Db db(dir / "chat.db");
    std::int64_t counted = 0, missing = 0, tilde = 0;
    for (const auto& row : db.rows("SELECT a.filename, a.total_bytes FROM attachment a JOIN message_attachment_join x ON "
                                   "x.attachment_id = a.ROWID JOIN message m ON m.ROWID = x.message_id WHERE "
                                   "(m.associated_message_type < 1000) AND a.hide_attachment = 0 AND "
                                   "COALESCE(a.filename, '') NOT LIKE '%.pluginPayloadAttachment'")) {
        ++counted;
        if (row[0].starts_with("~/")) ++tilde;
        // An attachment counts as missing either when it has no file name or when its name leads
        // to no file. For those present, the size on disk must equal total_bytes, compared as
        // texts because rows returns texts.
        const bool present = row[0] != "<null>" && fs::exists(expand(row[0]));
        if (!present) ++missing;
        else EXPECT_EQ(std::to_string(fs::file_size(expand(row[0]))), row[1]) << row[0];
    }
    // Restored only after the loop, since expand reads HOME on each call.
    if (oldHome) setenv("HOME", saved.c_str(), 1);
    EXPECT_EQ(counted, manifest.totals().attachments);
    EXPECT_EQ(missing, manifest.totals().attachmentsMissing);
    EXPECT_GT(missing, 0);
    // Each counted attachment either starts with "~/" or has no name at all. An absolute path
    // stored by mistake would be in neither group and make the sum too small.
    EXPECT_EQ(
        tilde + db.count("SELECT COUNT(*) FROM attachment a JOIN message_attachment_join x ON x.attachment_id = a.ROWID "
                         "JOIN message m ON m.ROWID = x.message_id WHERE m.associated_message_type < 1000 AND "
                         "a.hide_attachment = 0 AND a.filename IS NULL"),
        counted);
}

TEST(MakeDb, PhotosAndCardsCarryTheirPlaces) {
    test::TempDir dir;
    const Manifest manifest = make(dir / "chat.db", "", 13, 4000);
    Db db(dir / "chat.db");
    int photos = 0, cards = 0, south = 0, west = 0;
    // Each place in the manifest is traced to its attachment by guid, and the coordinates are read
    // back from the file: from the EXIF data of a photo or the link in a contact card.
    for (const auto& place : manifest.places) {
        SCOPED_TRACE(place.attachmentGuid);
        const auto rows = db.rows("SELECT filename FROM attachment WHERE guid = '" + place.attachmentGuid + "'");
        ASSERT_EQ(rows.size(), 1u);
        const fs::path file = expand(rows[0][0]);
        if (place.kind == "photo") {
            ++photos;
            ExifData* exif = exif_data_new_from_file(file.c_str());
            ASSERT_NE(exif, nullptr);
            // Returns signed degrees for one coordinate and counts the southern and western ones
            // on the way. A missing entry is reported with EXPECT and gives 0.0, because ASSERT
            // cannot return from a lambda that yields a value.
            const auto degrees = [&](ExifTag tag, ExifTag refTag) {
                ExifEntry* e = exif_content_get_entry(exif->ifd[EXIF_IFD_GPS], tag);
                ExifEntry* r = exif_content_get_entry(exif->ifd[EXIF_IFD_GPS], refTag);
                EXPECT_TRUE(e && r);
                if (!e || !r) return 0.0;
                const ExifByteOrder order = exif_data_get_byte_order(exif);
                double v = 0, scale = 1;
                // The entry holds three rationals of 8 bytes each: degrees, minutes and seconds,
                // divided by 1, 60 and 3600. So 33, 51 and 36 give 33 + 0.85 + 0.01 = 33.86, and
                // the reference "S" turns that into -33.86.
                for (int i = 0; i < 3; ++i, scale *= 60) {
                    const ExifRational q = exif_get_rational(e->data + 8 * i, order);
                    v += static_cast<double>(q.numerator) / q.denominator / scale;
                }
                const char ref = static_cast<char>(r->data[0]);
                if (ref == 'S') ++south;
                if (ref == 'W') ++west;
                return ref == 'S' || ref == 'W' ? -v : v;
            };
            // The tolerance of 0.0001 degrees, about 11 metres of latitude, leaves room for the
            // rounding of the stored rationals.
            EXPECT_NEAR(
                degrees(static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)),
                place.latitude, 1e-4);
            EXPECT_NEAR(
                degrees(static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)),
                place.longitude, 1e-4);
            exif_data_unref(exif);
            // A JPEG starts with FF D8 and ends with FF D9, so this shows that the image is
            // complete around its EXIF data. The size check keeps the indexes from the end in
            // range.
            const auto bytes = test::readBytes(file);
            ASSERT_GE(bytes.size(), 4u);
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0xD8);
            EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
            EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
        } else {
            ++cards;
            std::ifstream in(file);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            char ll[64];
            // vCard text escapes a comma with a backslash, so the file holds
            // ll=48.858400\,2.294500 for such a place. The longest pair of coordinates takes 26
            // characters, well within the buffer.
            std::snprintf(ll, sizeof ll, "ll=%.6f\\,%.6f", place.latitude, place.longitude);
            EXPECT_NE(text.find(ll), std::string::npos) << text;
            EXPECT_TRUE(text.starts_with("BEGIN:VCARD\r\n"));
            // Only the presence of the query part is checked, not that it holds the label.
            if (!place.label.empty()) {
                EXPECT_NE(text.find("&q="), std::string::npos);
            }
        }
    }
    EXPECT_GT(photos, 0);
    EXPECT_GT(cards, 0);
    // Only photos add to these counters. Without a negative coordinate among them, a wrong or
    // missing reference letter could go unnoticed.
    EXPECT_GT(south + west, 0) << "some places lie south or west";
}

TEST(MakeDb, TheManifestFileHoldsTheTotals) {
    test::TempDir dir;
    const Manifest manifest = make(dir / "chat.db", "ios14", 17, 700);
    const auto bytes = test::readBytes(manifestPathFor(dir / "chat.db"));
    rapidjson::Document doc;
    // The length is passed because the bytes read from the file have no terminating zero.
    doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["schema"].GetString(), "ios14");
    EXPECT_EQ(doc["messages"].GetInt64(), 700);
    EXPECT_EQ(doc["chats"].Size(), manifest.chats.size());
    EXPECT_EQ(doc["totals"]["attachments"].GetInt64(), manifest.totals().attachments);
    EXPECT_EQ(doc["totals"]["rows"].GetInt64(), 700);
}

// A large address book (thousands of conversations) is asked for, not
// inferred from the size; every person gets a chat of their own, and more
// people than the 800 US numbers kept for fiction still get numbers.
TEST(MakeDb, ThePeopleCountCanBeSet) {
    test::TempDir dir;
    GenerateOptions o;
    o.database = dir / "chat.db";
    o.messages = 3000;
    o.people = 2500;
    const Manifest manifest = generate(o);
    EXPECT_EQ(manifest.people.size(), 2500u);
    EXPECT_GT(manifest.chats.size(), 2500u);
    EXPECT_EQ(Db(dir / "chat.db").count("SELECT COUNT(*) FROM message"), 3000);
    // Without a people count, one person is added to the first six for each 4000 messages. The
    // division is whole, so 3000 messages add nobody and the result is 6.
    EXPECT_EQ(make(dir / "default.db", "", 1, 3000).people.size(), 6u + 3000 / 4000);
}

TEST(MakeDb, BadRequestsFailWithAClearError) {
    test::TempDir dir;
    // The message must quote the unknown name and list the known schemas in this order, so adding
    // a schema means changing this text and the same list in the command-line test.
    const SaylarkError unknown = test::caught([&] { make(dir / "a.db", "ios99", 1, 10); });
    EXPECT_NE(std::string(unknown.what()).find("\"ios99\" (known: ios6, ios9, ios10, ios11, ios14, macos14, modern)"),
              std::string::npos)
        << unknown.what();
    EXPECT_THROW(make(dir / "b.db", "", 1, 10, false, "novel"), SaylarkError);
    make(dir / "c.db", "", 1, 10);
    // A plain EXPECT_THROW would not show the message, so the exception is caught by hand and
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        make(dir / "c.db", "", 1, 10);
        ADD_FAILURE() << "an existing database must not be overwritten";
    } catch (const SaylarkError& e) {
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir / "a.db")) << "nothing left behind for an unknown schema";
}

// The tool's exit status for the arguments, run from `folder` with the
// fixtures variable naming an empty folder; its error output goes to `errors`.
int runTool(const char* tool, const test::TempDir& folder, const std::string& args,
            const fs::path& errors = "/dev/null") {
    // The paths are in single quotes so that spaces survive, while args stays unquoted so that the
    // shell splits it. The command changes folder first, so a relative tool path would be resolved
    // from there.
    const std::string command = "cd '" + folder.path().string() + "' && SAYLARK_FIXTURES_DIR='" +
                                (folder / "empty").string() + "' " + tool + " make-db " + args + " >/dev/null 2>'" +
                                errors.string() + "'";
    // std::system returns a wait status, not the exit code. The result -1 means the shell did not
    // exit normally and cannot be mistaken for a real code, which is 0 to 255.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MakeDb, CommandLineReportsUsageAndErrors) {
    const char* tool = std::getenv("SAYLARK_DEV");
    if (!tool) GTEST_SKIP() << "SAYLARK_DEV is not set";
    test::TempDir dir;
    const auto run = [&](const std::string& args) { return runTool(tool, dir, args); };
    const std::string out = (dir / "x.db").string();
    // Status 2 means the arguments could not be understood, status 1 that a well-formed request
    // failed. The order counts: the first five runs must leave no x.db, or the successful one
    // would be refused, and the last run needs the file that one wrote.
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run(out + " --messages -5"), 2);
    EXPECT_EQ(run(out + " --messages lots"), 2);
    EXPECT_EQ(run(out + " --frobnicate"), 2);
    EXPECT_EQ(run(out + " --schema nope"), 1);
    EXPECT_EQ(run(out + " --messages 50 --seed 3"), 0);
    EXPECT_EQ(Db(dir / "x.db").count("SELECT COUNT(*) FROM message"), 50);
    EXPECT_EQ(run(out + " --messages 50"), 1) << "the output exists now";
}

// The schemas are the tool's own: every generation is written from any
// folder, with no fixtures folder about.
TEST(MakeDb, CommandLineWritesEveryGenerationWithoutTheFixtures) {
    const char* tool = std::getenv("SAYLARK_DEV");
    if (!tool) GTEST_SKIP() << "SAYLARK_DEV is not set";
    test::TempDir dir;
    fs::create_directory(dir / "empty");
    for (const auto& name : schemaNames()) {
        // The output name is relative, so the file lands in the temporary folder only because
        // runTool changes into it.
        EXPECT_EQ(runTool(tool, dir, name + ".db --schema " + name + " --messages 30"), 0) << name;
        Db db(dir / (name + ".db"));
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM message"), 30) << name;
        // The oldest schema alone lacks this column, which shows that --schema really selects
        // different tables.
        EXPECT_EQ(db.hasColumn("chat", "display_name"), name != "ios6") << name;
    }
    // The error output is kept this time, to check that an unknown schema is answered with the
    // list of known ones.
    EXPECT_EQ(runTool(tool, dir, "x.db --schema ios5", dir / "errors.txt"), 1);
    std::ifstream errors(dir / "errors.txt");
    const std::string said((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("known: ios6, ios9, ios10, ios11, ios14, macos14, modern"), std::string::npos) << said;
}

}  // namespace
}  // namespace saylark::makedb
