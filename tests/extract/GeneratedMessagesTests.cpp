// The messages of an extraction end to end, on a database of the newest
// generation made by make-db: what each message says is checked against the
// generator's manifest and against the stored rows read with plain SQL, not
// against the reader's own view of them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include <sqlite3.h>

#include "SaylarkCore/extract/Extractor.hpp"
#include "SaylarkCore/messages/AppleTime.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "support/GeneratedDatabase.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;

// Seed 14 writes every group event kind, removed and unmatched reactions,
// edits, unsent messages, effects, emoji and sticker reactions.
const test::GenerateSettings kSettings{"modern", 14, 1500, false};

// Plain SQLite on a database file: rows as texts, NULL as absent.
class Sql {
public:
    // Opens without the create flag, so a wrong path is an error and not a new empty database. A
    // failed open is noted with ADD_FAILURE, since gtest's ASSERT macros return from the function
    // and cannot be used in a constructor; the test then runs on.
    explicit Sql(const fs::path& path, bool writable = false) {
        const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    }
    // Closing a null handle does nothing in SQLite. A statement left unfinalized would make the
    // close fail, so rows() finalizes its own before it returns.
    ~Sql() { sqlite3_close(db_); }
    // The object owns its handle, and a copy would close the same handle a second time.
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    using Row = std::vector<std::optional<std::string>>;
    // Runs one statement and gathers its whole result in memory. SQL that does not compile fails
    // the test and gives no rows, so callers see an empty result rather than an exception.
    std::vector<Row> rows(const std::string& sql) const {
        std::vector<Row> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Row& row = out.emplace_back();
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // SQLite turns numbers into text here, which is why callers compare with "1" or
                // use stoi. The pointer lasts only until the next step or finalize, so the text is
                // copied into the row; a null pointer stands for a NULL column.
                const auto* t = sqlite3_column_text(stmt, i);
                row.push_back(t ? std::optional<std::string>(reinterpret_cast<const char*>(t)) : std::nullopt);
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }
    // For statements whose rows are of no interest. SQLite allocates the error text, so it goes
    // back through sqlite3_free, which accepts null when nothing went wrong.
    void exec(const std::string& sql) const {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << error;
        sqlite3_free(error);
    }
    // guid -> the text of one column of the message table, for rows where it is set.
    std::map<std::string, std::string> byGuid(const std::string& column, const std::string& where = "1") const {
        // Both arguments are pasted into the SQL as they are, so they must be column names and
        // conditions written in the tests. The IS NOT NULL condition is what allows the second
        // column to be dereferenced; the first relies on each row having a guid. Should a guid
        // come twice, the later row wins.
        std::map<std::string, std::string> out;
        for (const auto& r :
             rows("SELECT guid, " + column + " FROM message WHERE " + column + " IS NOT NULL AND " + where))
            out[*r[0]] = *r[1];
        return out;
    }

private:
    // Null until the open succeeds in making a handle, so the destructor has a defined value to
    // close.
    sqlite3* db_ = nullptr;
};

// Every entry of the people list, extracted, with an address book.
struct Extracted {
    // The two vectors run in parallel: archives[i] is the extraction of people[i]. Tests look up
    // an entry in people and use its index in archives, so neither may be sorted or filtered
    // alone.
    std::vector<PersonSummary> people;
    std::vector<ThreadArchive> archives;

    // The pointers lead into this object's archives and hold only while it lives and its vectors
    // stay unchanged. A guid found in two archives keeps the message of the later one.
    std::map<std::string, const Message*> byGuid() const {
        std::map<std::string, const Message*> out;
        for (const auto& a : archives)
            for (const auto& m : a.messages) out[m.guid.str()] = &m;
        return out;
    }
};

// The database and the generator's record are separate arguments, so a changed copy can be
// extracted with the address book of the original and its people get the same names and ids.
Extracted extractAll(const fs::path& database, const test::GeneratedDatabase& gen) {
    MessagesDatabase db(database, SourceKind::databaseFile);
    Extracted out;
    out.people = db.listPeople(test::addressBookOf(gen));
    for (const auto& p : out.people) out.archives.push_back(Extractor::extract(p, db));
    return out;
}

// The shared extraction of the generated database: made once per process.
const Extracted& extracted(const test::GeneratedDatabase& gen) {
    // The static is filled on the first call, and the argument of later calls is not looked at.
    // Callers must therefore all pass the database of the same settings; a test that changes rows
    // calls extractAll on its copy instead. Since the object lasts until the process ends,
    // pointers into it stay good.
    static const Extracted all = extractAll(gen.database, gen);
    return all;
}

// A copy of the generated database in a temporary folder, for a test that
// changes rows. The attachment paths stay those of the original folder.
fs::path copyOf(const test::GeneratedDatabase& gen, const test::TempDir& dir) {
    // One file is the whole database because kSettings asks for no write-ahead log. copy_file
    // throws if the target exists, so each test needs a folder of its own.
    const fs::path copy = dir / "chat.db";
    fs::copy_file(gen.database, copy);
    return copy;
}

// Takes a plain function pointer, so only lambdas without captures can be passed. The guids of all
// archives go into one set, ready to compare with a set read by SQL.
std::set<std::string> guidsWhere(const Extracted& e, bool (*test)(const Message&)) {
    std::set<std::string> out;
    for (const auto& a : e.archives)
        for (const auto& m : a.messages)
            if (test(m)) out.insert(m.guid.str());
    return out;
}

// Drops the values, so that a byGuid() result can be compared with what guidsWhere() returns.
std::set<std::string> keys(const std::map<std::string, std::string>& m) {
    std::set<std::string> out;
    for (const auto& [k, v] : m) out.insert(k);
    return out;
}

// Files the same messages under two chats of one person and expects the numbers the manifest gave
// before the change: a doubled join row must not add to what is read.
TEST(GeneratedMessages, AMessageInTwoChosenChatsIsKeptOnce) {
    SAYLARK_REQUIRE_GENERATED(gen, kSettings);
    const auto& many = gen.people.front();
    ASSERT_GE(many.chats.size(), 2U);
    test::TempDir dir;
    const fs::path copy = copyOf(gen, dir);
    {
        // Every message of the first chat also filed under the second, as
        // happens when the platform moves a conversation between services.
        Sql sql(copy, true);
        // The connection is writable and closes at the end of this block, before MessagesDatabase
        // opens the copy. Only join rows are added; the message rows themselves stay single.
        sql.exec("INSERT INTO chat_message_join (chat_id, message_id, message_date) SELECT " +
                 std::to_string(many.chats[1]) +
                 ", message_id, message_date FROM chat_message_join WHERE chat_id = " + std::to_string(many.chats[0]));
    }
    MessagesDatabase db(copy, SourceKind::databaseFile);
    const auto people = db.listPeople(test::addressBookOf(gen));
    const PersonSummary* person = nullptr;
    // The id ends in the person's position in gen.people, so this is the entry of the person taken
    // with front() above.
    for (const auto& p : people)
        if (p.id == "c:person-0") person = &p;
    ASSERT_NE(person, nullptr);
    const ThreadArchive archive = Extractor::extract(*person, db);
    const auto counts = gen.countsOf(many.chats);
    EXPECT_EQ(archive.report.rowsRead, counts["rows"]);
    EXPECT_EQ(archive.report.messages, counts["messages"]);
    // Zero here, together with the unchanged row count, means the second filing never reached the
    // extraction as a row. A reader that returned such rows twice and had them dropped later would
    // fail here even with the right messages.
    EXPECT_EQ(archive.report.duplicatesSkipped, 0);
    std::set<std::string> guids;
    for (const auto& m : archive.messages) EXPECT_TRUE(guids.insert(m.guid.str()).second) << m.guid;
}

// Runs the same check twice: first on the database as generated, then on a copy whose time columns
// are cleared, so that the second pass cannot lean on the columns.
TEST(GeneratedMessages, EditsAndUnsentMessagesComeFromTheStoredTimesOrTheSummaryAlone) {
    SAYLARK_REQUIRE_GENERATED(gen, kSettings);
    const Sql original(gen.database);
    const auto editedRows = keys(original.byGuid("date_edited", "date_edited > 0"));
    const auto unsentRows = keys(original.byGuid("date_retracted", "date_retracted > 0"));
    std::vector<std::int64_t> allChats;
    for (const auto& c : gen.chats) allChats.push_back(c.rowid);
    // Checks the expected sets against the manifest before they are used, so that a wrong SQL
    // condition shows up here and not as a fault of the extraction.
    ASSERT_EQ(static_cast<std::int64_t>(editedRows.size()), gen.countsOf(allChats)["edited"]);
    ASSERT_EQ(static_cast<std::int64_t>(unsentRows.size()), gen.countsOf(allChats)["unsent"]);
    ASSERT_FALSE(unsentRows.empty());

    const auto isEdited = [](const Message& m) { return m.edited; };
    const auto isUnsent = [](const Message& m) { return m.unsent; };
    const Extracted& e = extracted(gen);
    EXPECT_EQ(guidsWhere(e, isEdited), editedRows);
    EXPECT_EQ(guidsWhere(e, isUnsent), unsentRows);
    for (const auto& a : e.archives)
        for (const auto& m : a.messages)
            if (m.unsent) {
                // An unsent message keeps neither its text nor an edited mark, so the two guid
                // sets compared above have no message in common.
                EXPECT_TRUE(m.text.empty()) << m.guid;
                EXPECT_FALSE(m.edited) << m.guid;
            }

    // With the stored times cleared, the summary blobs alone tell the same.
    test::TempDir dir;
    const fs::path copy = copyOf(gen, dir);
    // The temporary Sql closes its connection at the end of this statement, so the update is
    // finished before extractAll opens the copy. Zero stands for "never" in both columns, as the
    // conditions above with > 0 also assume.
    Sql(copy, true).exec("UPDATE message SET date_edited = 0, date_retracted = 0");
    const Extracted fromSummaries = extractAll(copy, gen);
    EXPECT_EQ(guidsWhere(fromSummaries, isEdited), editedRows);
    EXPECT_EQ(guidsWhere(fromSummaries, isUnsent), unsentRows);
}

// Who reacted: "me" or the handle's address.
std::string senderOf(bool fromMe, const std::optional<std::string>& handle) {
    // A missing handle becomes "?", the same mark the SQL replay uses, so an unknown sender
    // compares equal on both sides.
    return fromMe ? "me" : handle.value_or("?");
}

// Works out the standing reactions a second time from the raw rows, with one slot for each sender
// on each target, then compares them message by message with the extraction and in total with the
// reports.
TEST(GeneratedMessages, ReactionsAreReplayedToWhatStandsAtTheEnd) {
    SAYLARK_REQUIRE_GENERATED(gen, kSettings);
    const Sql sql(gen.database);
    // The reaction rows in time order, replayed: target guid -> sender -> (type, emoji).
    std::map<std::string, std::map<std::string, std::pair<int, std::string>>> standing;
    // The guids of all message rows, used to tell a reaction to a stored message from one whose
    // target is not in the database.
    std::set<std::string> guids;
    for (const auto& r : sql.rows("SELECT guid FROM message")) guids.insert(*r[0]);
    std::int64_t removed = 0, unmatched = 0;
    // The order matters, since a later row replaces or removes an earlier one; ROWID settles equal
    // dates. The left join keeps reactions without a handle, whose address then comes back as
    // NULL.
    for (const auto& r :
         sql.rows("SELECT m.associated_message_guid, m.associated_message_type, m.is_from_me, h.id, "
                  "m.associated_message_emoji FROM message m LEFT JOIN handle h ON h.ROWID = m.handle_id "
                  "WHERE m.associated_message_type = 1000 OR m.associated_message_type BETWEEN 2000 AND "
                  "3007 ORDER BY m.date, m.ROWID")) {
        const std::string& associated = *r[0];
        // Strips the prefix before the target's guid. "p:0/ABC" is cut after the last slash and
        // "bp:ABC" after the colon, both giving "ABC". A bare "ABC" has neither: npos + 1 wraps to
        // 0 and the whole text is kept.
        const std::string target = associated.substr(
            associated.rfind('/') == std::string::npos ? associated.find(':') + 1 : associated.rfind('/') + 1);
        // This comes before the type is looked at, so a removal aimed at an unknown message also
        // counts as unmatched and not as removed.
        if (!guids.contains(target)) {
            ++unmatched;
            continue;
        }
        const int type = std::stoi(*r[1]);
        const std::string sender = *r[2] == "1" ? "me" : r[3].value_or("?");
        if (type >= 3000) {
            // erase returns 1 or 0, so a removal counts only if that sender had a reaction
            // standing. A love (2000) followed by a like (2001) leaves the like alone; a 3001
            // after that removes it and adds 1, and a second 3001 adds nothing.
            removed += standing[target].erase(sender);
        } else {
            standing[target][sender] = {type, r[4].value_or("")};
        }
    }
    ASSERT_GT(removed, 0);
    ASSERT_GT(unmatched, 0);

    // Indexed by the stored type minus 2000, so the order is fixed by the stored numbers: type
    // 2006 gives kKinds[6], the emoji. The comparison below also relies on the enum's own values
    // for the kinds before sticker.
    static constexpr ReactionKind kKinds[] = {ReactionKind::love,  ReactionKind::like,      ReactionKind::dislike,
                                              ReactionKind::laugh, ReactionKind::emphasize, ReactionKind::question,
                                              ReactionKind::emoji, ReactionKind::sticker};
    const Extracted& e = extracted(gen);
    std::int64_t reports = 0, reportsRemoved = 0, reportsUnmatched = 0;
    for (const auto& a : e.archives)
        reports += a.report.reactions, reportsRemoved += a.report.reactionsRemoved,
            reportsUnmatched += a.report.reactionsUnmatched;
    EXPECT_EQ(reportsRemoved, removed);
    EXPECT_EQ(reportsUnmatched, unmatched);

    std::int64_t stand = 0, emoji = 0, stickers = 0;
    for (const auto& [guid, message] : e.byGuid()) {
        std::map<std::string, std::pair<int, std::string>> got;
        for (const Reaction& r : message->reactions) {
            // Turns the kind back into a stored type, so both sides compare as numbers. Stickers
            // are set to 2007 by hand, matching the expected side, where 1000 and 2007 both count
            // as a sticker.
            const int type = r.kind == ReactionKind::sticker ? 2007 : 2000 + static_cast<int>(r.kind);
            got[senderOf(r.fromMe, r.handle)] = {type, r.emoji.value_or("")};
            EXPECT_EQ(r.emoji.has_value(), r.kind == ReactionKind::emoji) << guid;
            emoji += r.kind == ReactionKind::emoji;
            stickers += r.kind == ReactionKind::sticker;
        }
        std::map<std::string, std::pair<int, std::string>> want;
        // Indexing with [] makes an empty entry for a message nobody reacted to, so such a message
        // is checked as well: its list of reactions must then be empty.
        for (const auto& [sender, entry] : standing[guid]) {
            const int type = entry.first == 1000 ? 2007 : entry.first;
            // The stored emoji text is compared only for emoji reactions; for other kinds it is
            // blanked, as the extracted reaction must carry no emoji there.
            want[sender] = {type, kKinds[type - 2000] == ReactionKind::emoji ? entry.second : ""};
        }
        EXPECT_EQ(got, want) << guid;
        // Adds the length of the list and not of the map, so two reactions kept for one sender,
        // which the map would merge, still show up against the reports' total.
        stand += static_cast<std::int64_t>(message->reactions.size());
    }
    EXPECT_EQ(stand, reports);
    EXPECT_GT(emoji, 0);
    EXPECT_GT(stickers, 0);
}

// Checks both directions: a message without a stored originator must have no link, and one with an
// originator must link to the message of that guid.
TEST(GeneratedMessages, RepliesPointAtTheMessageTheyAnswer) {
    SAYLARK_REQUIRE_GENERATED(gen, kSettings);
    const auto originators = Sql(gen.database).byGuid("thread_originator_guid", "thread_originator_guid <> ''");
    ASSERT_FALSE(originators.empty());
    std::size_t linked = 0;
    for (const auto& a : extracted(gen).archives)
        for (const auto& m : a.messages) {
            const auto it = originators.find(m.guid.str());
            if (it == originators.end()) {
                EXPECT_FALSE(m.replyTo) << m.guid;
                continue;
            }
            ASSERT_TRUE(m.replyTo) << m.guid;
            // replyTo is an index into the messages of the same archive, not a row id, so the
            // bound must hold before it is used on the next line.
            ASSERT_LT(*m.replyTo, static_cast<std::int64_t>(a.messages.size()));
            EXPECT_EQ(a.messages[static_cast<std::size_t>(*m.replyTo)].guid, it->second);
            ++linked;
        }
    // Without this count, a reply that is absent from the archives would go unnoticed, since the
    // loop visits only extracted messages.
    EXPECT_EQ(linked, originators.size());
}

TEST(GeneratedMessages, AttachmentsHaveTheirKindsAndPlaces) {
    SAYLARK_REQUIRE_GENERATED(gen, kSettings);
    static const std::map<std::string, AttachmentKind> kByMime = {
        {"image/jpeg", AttachmentKind::image},         {"image/heic", AttachmentKind::image},
        {"video/quicktime", AttachmentKind::video},    {"audio/x-caf", AttachmentKind::audio},
        {"application/pdf", AttachmentKind::pdf},      {"text/csv", AttachmentKind::document},
        {"text/plain", AttachmentKind::document},      {"text/vcard", AttachmentKind::contact},
        {"text/x-vlocation", AttachmentKind::location}};
    const Extracted& e = extracted(gen);
    std::map<AttachmentKind, int> seen;
    for (const auto& a : e.archives)
        for (const auto& m : a.messages)
            for (const auto& att : m.attachments) {
                ++seen[att.kind];
                // Present exactly when its file is there, with the file's size.
                std::error_code ec;
                // The overload with an error code returns false for a path that cannot be
                // examined, where the other would throw. An attachment without a path counts as
                // not there.
                const bool there = att.path && fs::is_regular_file(*att.path, ec);
                EXPECT_EQ(att.missing, !there) << att.name;
                if (there) {
                    EXPECT_EQ(att.bytes, static_cast<std::int64_t>(fs::file_size(*att.path))) << att.name;
                }
                // The generator's stickers are known by their file name. They leave the loop here
                // because their kind must be sticker whatever the MIME type says, which the table
                // below would contradict.
                if (att.name.starts_with("sticker-")) {
                    EXPECT_EQ(att.kind, AttachmentKind::sticker) << att.name;
                    continue;
                }
                ASSERT_TRUE(att.mime) << att.name;
                ASSERT_TRUE(kByMime.contains(*att.mime)) << *att.mime;
                EXPECT_EQ(att.kind, kByMime.at(*att.mime)) << att.name;
                if (att.missing) {
                    EXPECT_FALSE(att.place) << att.name;
                }
            }
    // Guards against an empty check: a kind that was never seen reads as 0 from the map and fails.
    // It goes through seen, so the loop above must have run first.
    for (const auto kind :
         {AttachmentKind::image, AttachmentKind::audio, AttachmentKind::location, AttachmentKind::sticker})
        EXPECT_GT(seen[kind], 0) << static_cast<int>(kind);

    // Every place the generator put in a photo's metadata or a location card
    // is on an attachment of its message; the message carries the first one
    // unless its own text names an address.
    const auto messages = e.byGuid();
    ASSERT_FALSE(gen.places.empty());
    int photos = 0, cards = 0;
    for (const auto& p : gen.places) {
        SCOPED_TRACE(p.messageGuid);
        const auto it = messages.find(p.messageGuid);
        ASSERT_NE(it, messages.end());
        const Message& m = *it->second;
        // The attachment's file lies in a folder named by its guid.
        const Attachment* match = nullptr;
        for (const auto& att : m.attachments)
            if (att.path && att.path->find("/" + p.attachmentGuid + "/") != std::string::npos) match = &att;
        ASSERT_NE(match, nullptr);
        // The generator may record a place for an attachment whose file is absent. With no file to
        // read there must be no place, and the coordinates are not compared.
        if (match->missing) {
            EXPECT_FALSE(match->place);
            continue;
        }
        ASSERT_TRUE(match->place);
        ASSERT_TRUE(match->place->latitude && match->place->longitude);
        // Photo metadata holds seconds of arc in hundredths; cards hold the digits.
        const double resolution = p.kind == "photo" ? 1.0 / 360000 : 1e-9;
        EXPECT_NEAR(*match->place->latitude, p.latitude, resolution);
        EXPECT_NEAR(*match->place->longitude, p.longitude, resolution);
        ++(p.kind == "photo" ? photos : cards);
        EXPECT_EQ(match->place->source, p.kind == "photo" ? PlaceSource::photo : PlaceSource::sharedLocation);
        EXPECT_EQ(match->place->label.value_or(""), p.label);
        ASSERT_TRUE(m.place);
        // A message flagged as naming an address may take its place from its text, so only the
        // others are compared. The search always finds one here, because match has already been
        // shown to have a place.
        if (!m.flags.contains(MessageFlags::address)) {
            const Attachment* first = nullptr;
            for (const auto& att : m.attachments)
                if (att.place && !first) first = &att;
            EXPECT_EQ(m.place, first->place);
        }
    }
    EXPECT_GT(photos, 0);
    EXPECT_GT(cards, 0);
}

// Sorts messages by their stored balloon id into app messages, link previews and plain ones, and
// checks effects apart from that, since a message of any of the three may have one.
TEST(GeneratedMessages, AppMessagesEffectsAndLinkPreviews) {
    SAYLARK_REQUIRE_GENERATED(gen, kSettings);
    const Sql sql(gen.database);
    const auto balloons = sql.byGuid("balloon_bundle_id", "balloon_bundle_id <> ''");
    const auto effects = sql.byGuid("expressive_send_style_id", "expressive_send_style_id <> ''");
    ASSERT_FALSE(effects.empty());
    static const std::pair<const char*, const char*> kApps[] = {{"PeerPayment", "Apple Cash"},
                                                                {"gamepigeon", "GamePigeon"},
                                                                {"DigitalTouch", "Digital Touch"},
                                                                {"Handwriting", "Handwriting"},
                                                                {"FindMy", "Find My"}};
    static const std::map<std::string, std::string> kEffects = {{"impact", "Slam"},
                                                                {"loud", "Loud"},
                                                                {"gentle", "Gentle"},
                                                                {"invisibleink", "Invisible Ink"},
                                                                {"CKEchoEffect", "Echo"},
                                                                {"CKSpotlightEffect", "Spotlight"},
                                                                {"CKHappyBirthdayEffect", "Balloons"},
                                                                {"CKConfettiEffect", "Confetti"},
                                                                {"CKHeartEffect", "Love"},
                                                                {"CKLasersEffect", "Lasers"},
                                                                {"CKFireworksEffect", "Fireworks"},
                                                                {"CKSparklesEffect", "Celebration"},
                                                                {"CKShootingStarEffect", "Shooting Star"}};
    int apps = 0, previews = 0;
    for (const auto& [guid, message] : extracted(gen).byGuid()) {
        SCOPED_TRACE(guid);
        const Message& m = *message;
        const auto b = balloons.find(guid);
        // A balloon of the URL provider is a link preview, which stays a text message without an
        // app name; any other balloon id makes it an app message.
        if (b != balloons.end() && b->second.find("URLBalloonProvider") == std::string::npos) {
            ++apps;
            EXPECT_EQ(m.kind, MessageKind::app);
            EXPECT_TRUE(m.attachments.empty()) << "the app's payload is no attachment";
            // Stays empty if no fragment occurs in the bundle id, and then the message must have
            // no app name either, although its kind is still app.
            std::optional<std::string> want;
            for (const auto& [fragment, name] : kApps)
                if (b->second.find(fragment) != std::string::npos) want = name;
            EXPECT_EQ(m.app, want) << b->second;
        } else {
            EXPECT_FALSE(m.app);
            if (b != balloons.end()) {
                ++previews;
                EXPECT_EQ(m.kind, MessageKind::text);
                ASSERT_EQ(m.links.size(), 1U) << m.text;
                // Accepts a prefix either way: the text may go on after the link, or the extracted
                // link may be longer than the text as written.
                EXPECT_TRUE(m.text.starts_with(m.links.front()) || m.links.front().starts_with(m.text)) << m.text;
            }
        }
        const auto fx = effects.find(guid);
        if (fx == effects.end()) {
            EXPECT_FALSE(m.effect);
        } else {
            // Keeps what follows the last dot: "a.b.impact" gives "impact". An id without a dot
            // gives npos + 1 = 0 and is kept whole, which covers the CK names if they are stored
            // bare.
            const std::string piece = fx->second.substr(fx->second.rfind('.') + 1);
            ASSERT_TRUE(kEffects.contains(piece)) << fx->second;
            EXPECT_EQ(m.effect, kEffects.at(piece));
        }
    }
    EXPECT_GT(apps, 0);
    EXPECT_GT(previews, 0);
}

TEST(GeneratedMessages, GroupEventsSayWhatHappenedAndTheMembersAreTheParticipants) {
    SAYLARK_REQUIRE_GENERATED(gen, kSettings);
    static const std::map<std::string, std::string> kSentences = {{"renamed", " named the conversation"},
                                                                  {"added", " added someone to the conversation"},
                                                                  {"removed", " removed someone from the conversation"},
                                                                  {"left", " left the conversation"},
                                                                  {"photo", " changed the group photo"}};
    const Extracted& e = extracted(gen);
    std::set<std::string> kinds;
    for (const auto& chat : gen.chats) {
        if (!chat.isGroup) continue;
        SCOPED_TRACE(chat.guid);
        const ThreadArchive* archive = nullptr;
        // A group's entry must consist of exactly this one chat, so the whole list of ids is
        // compared. The index found in people then picks the archive.
        for (std::size_t i = 0; i < e.people.size(); ++i)
            if (e.people[i].isGroup && e.people[i].chatIDs == std::vector<std::int64_t>{chat.rowid})
                archive = &e.archives[i];
        ASSERT_NE(archive, nullptr);
        if (!chat.displayName.empty()) {
            EXPECT_EQ(archive->title, chat.displayName);
        }

        std::map<std::string, const Message*> byGuid;
        for (const auto& m : archive->messages) byGuid[m.guid.str()] = &m;
        std::int64_t system = 0;
        for (const auto& m : archive->messages) system += m.kind == MessageKind::system;
        // Equal counts, with each event found by its guid below, rule out system messages the
        // generator did not write.
        EXPECT_EQ(system, static_cast<std::int64_t>(chat.events.size()));
        for (const auto& event : chat.events) {
            kinds.insert(event.kind);
            const auto it = byGuid.find(event.guid);
            ASSERT_NE(it, byGuid.end()) << event.kind;
            const Message& m = *it->second;
            EXPECT_EQ(m.kind, MessageKind::system);
            EXPECT_EQ(m.fromMe, event.fromMe);
            // The sentence is the subject followed by the table's ending: an event "left" from
            // someone else reads "They left the conversation". The person is not in the text, so
            // the handle is checked separately.
            EXPECT_EQ(m.text, (event.fromMe ? "You" : "They") + kSentences.at(event.kind));
            if (!event.fromMe) {
                EXPECT_EQ(m.handle, gen.address(event.handle)) << event.kind;
            }
        }

        // The participants are the members at the end, named from the address book.
        std::vector<std::string> addresses, names;
        for (const auto& p : archive->participants) {
            ASSERT_EQ(p.handles.size(), 1U);
            addresses.push_back(p.handles.front());
            names.push_back(p.name);
        }
        std::vector<std::string> wantAddresses, wantNames;
        // Both lists are built in the order of chat.members and compared as vectors, so the order
        // of the participants counts. A member belonging to no generated person would add an
        // address but no name, so the name check needs each member to be in gen.people.
        for (auto h : chat.members) {
            wantAddresses.push_back(gen.address(h));
            for (const auto& person : gen.people)
                for (const auto& ph : person.handles)
                    if (ph.rowid == h) wantNames.push_back(person.name);
        }
        EXPECT_EQ(addresses, wantAddresses);
        EXPECT_EQ(names, wantNames);
    }
    // Shows that the generated groups covered all five kinds of event; without it a kind that was
    // never written would pass unnoticed.
    EXPECT_EQ(kinds, (std::set<std::string>{"renamed", "added", "removed", "left", "photo"}));
}

TEST(GeneratedMessages, EachPersonsConversationIsInTheirLanguage) {
    SAYLARK_REQUIRE_GENERATED(gen, kSettings);
    const Extracted& e = extracted(gen);
    int checked = 0;
    for (std::size_t i = 0; i < e.people.size(); ++i) {
        const std::string& id = e.people[i].id;
        if (!id.starts_with("c:person-")) continue;
        // "c:person-" has 9 characters, so "c:person-12" gives 12, the position in gen.people. The
        // prefix test above keeps stoul from meeting groups and other entries whose ids have no
        // such number.
        const auto& person = gen.people[std::stoul(id.substr(9))];
        const ThreadArchive& a = e.archives[i];
        if (a.messages.size() < 40) continue;  // too few texts to tell
        EXPECT_EQ(a.language, person.language) << person.name;
        ++checked;
    }
    // Entries that are too short are skipped, so this lower bound keeps the test from passing with
    // hardly anything compared.
    EXPECT_GE(checked, 4) << "the first four people speak the four languages";
}

}  // namespace
}  // namespace saylark
