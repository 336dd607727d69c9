#pragma once
// What make-db wrote, for end-to-end tests that compare an extraction's
// counters with the truth. Saved as JSON next to the database (OUT.db gives
// OUT.manifest.json). Fields:
//
//   schema, seed, story       how it was made (story is "" for random data)
//   nanoseconds               whether message times count nanoseconds (else seconds)
//   wal                       whether the database was left in WAL mode
//   database, attachments     the database file and the attachments folder
//   messages                  message rows written (every row of the message table)
//   people[]                  name, language, handles[{rowid, id, service}], chats[rowid]
//   chats[]                   rowid, guid, identifier, service, displayName, isGroup,
//                             language, members[handle rowid at the end], counts{...},
//                             events[] (group events in order: guid, kind "renamed" |
//                             "added" | "removed" | "left" | "photo", fromMe, handle of
//                             the one who did it (0 for the user), other (the handle
//                             added or removed, else 0), title (the new name))
//   totals                    the counts summed over all chats
//   places[]                  up to 100 attachments that carry a place:
//                             {attachment guid, message guid, kind "photo"|"card",
//                             latitude, longitude, label (cards of named places)}
//
// The counts of a chat use the extraction's own rules, so an extraction of a
// person's chats reports the sums of that person's chats:
//   rows               message rows in the chat (reactions and events included)
//   messages           rows kept as messages that are not system events
//   fromMe, fromThem   of those, by sender
//   systemEvents       group events (item_type or group_action_type not 0)
//   kinds{}            kept rows per kind: text, media, sticker, audio, app, system
//   textFromColumn     kept rows whose text column is not empty once cleaned
//   textFromBody       kept rows with no such text whose body holds a non-empty text
//   emptyNoAttachment  kind text, empty text, no attachment, not unsent
//   reactionRows       rows of associated type 1000, 2000-2007, 3000-3007
//   reactionsAdded     of those, the adding rows
//   reactionsRemoved   removal rows that took a standing reaction away
//   reactionsStanding  reactions left on messages at the end (one per sender)
//   reactionsUnmatched reaction rows whose target is not in the database
//   replies            rows answering another message of the database
//   edited, unsent     messages marked so
//   attachments        attachments of kept rows (hidden ones and app payloads left out)
//   attachmentsMissing of those, the ones without a file at their path
//   attachmentsHidden  hidden attachment rows (not counted above)
//   otherAssociated    associated rows that are not reactions (always 0 here)
//   duplicates         repeated rows (always 0: guids are unique)
//   walRows            of the rows, those left in the write-ahead log only

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace saylark::makedb {

struct Counts {
    std::int64_t rows = 0, messages = 0, fromMe = 0, fromThem = 0, systemEvents = 0;
    std::map<std::string, std::int64_t> kinds;
    std::int64_t textFromColumn = 0, textFromBody = 0, emptyNoAttachment = 0;
    std::int64_t reactionRows = 0, reactionsAdded = 0, reactionsRemoved = 0, reactionsStanding = 0,
                 reactionsUnmatched = 0;
    std::int64_t replies = 0, edited = 0, unsent = 0;
    std::int64_t attachments = 0, attachmentsMissing = 0, attachmentsHidden = 0;
    std::int64_t otherAssociated = 0, duplicates = 0, walRows = 0;

    void add(const Counts& other);
};

struct HandleEntry {
    std::int64_t rowid = 0;
    std::string id, service;
};

struct PersonEntry {
    std::string name, language;
    std::vector<HandleEntry> handles;
    std::vector<std::int64_t> chats;
};

struct EventEntry {
    std::string guid, kind, title;
    bool fromMe = false;
    std::int64_t handle = 0, other = 0;
};

struct ChatEntry {
    std::int64_t rowid = 0;
    std::string guid, identifier, service, displayName, language;
    bool isGroup = false;
    std::vector<std::int64_t> members;
    Counts counts;
    std::vector<EventEntry> events;
};

struct PlaceEntry {
    std::string attachmentGuid, messageGuid, kind, label;
    double latitude = 0, longitude = 0;
};

struct Manifest {
    std::string schema, story, database, attachments;
    std::uint64_t seed = 0;
    bool nanoseconds = true, wal = false;
    std::int64_t messages = 0;
    std::vector<PersonEntry> people;
    std::vector<ChatEntry> chats;
    std::vector<PlaceEntry> places;

    Counts totals() const;
    std::string json() const;
    void save(const std::filesystem::path& path) const;
};

// OUT.db -> OUT.manifest.json, OUT.attachments (the folder of files).
std::filesystem::path manifestPathFor(const std::filesystem::path& database);
std::filesystem::path attachmentsDirFor(const std::filesystem::path& database);

}  // namespace saylark::makedb
