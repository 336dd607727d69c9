#pragma once
// Turns described messages into rows of a Messages database: the message
// row with the columns its schema generation has, its chat join, its
// attachments with their files on disk, and the manifest counts, which
// follow the extraction's rules so tests can compare against them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "makedb/AttachmentFiles.hpp"
#include "makedb/Clock.hpp"
#include "makedb/Manifest.hpp"
#include "makedb/Random.hpp"
#include "makedb/Schema.hpp"
#include "makedb/Sql.hpp"

namespace saylark::makedb {

struct AttachmentSpec {
    std::string transferName;  // the original file name
    std::string mime, uti;
    std::shared_ptr<const Bytes> content;  // the file's bytes
    bool reused = false;                   // the content is shared by many attachments (one file, hard links)
    bool sticker = false;
    bool hidden = false;
    bool missing = false;           // the row names a file that is not there
    bool noFilename = false;        // the row has no file name at all
    std::optional<GpsPoint> place;  // for the manifest's list of places
    std::string placeLabel;
    bool card = false;
};

// One part of a message in order: text, or the attachment at that index.
struct PartSpec {
    std::string text;
    int attachment = -1;
};

struct MessageSpec {
    std::size_t chat = 0;  // index into the writer's chats
    bool fromMe = false;
    std::int64_t handle = 0;  // sender's handle ROWID for others' rows (0 in groups for mine)
    Millis date = 0;
    std::vector<PartSpec> parts;
    std::vector<AttachmentSpec> attachments;
    bool bodyOnly = false;  // text only in attributedBody, the column NULL
    std::string subject, effect, balloon;
    Bytes payload;
    bool audio = false;
    // A reaction: its type, target and emoji.
    int associatedType = 0;
    std::string associatedGuid;
    std::string associatedEmoji;
    std::size_t targetLength = 0;
    bool targetInDatabase = true;  // false for a reaction to a message that is gone
    // A reply: the guid it answers.
    std::string replyTo;
    // Edits: earlier versions (oldest first) with their times; the parts hold the last.
    std::vector<std::pair<std::string, Millis>> earlierVersions;
    Millis editedAt = 0;
    bool unsent = false;
    Millis unsentAt = 0;
    std::size_t unsentLength = 0;
    bool plainSummary = false;
    // A group event.
    int itemType = 0, groupActionType = 0;
    std::int64_t otherHandle = 0;
    std::string groupTitle;
    std::string event;  // what the group event stands for, for the manifest's list
};

struct ChatSpec {
    std::string guid, identifier, service, displayName, language;
    bool isGroup = false;
    bool displayNameNull = false;
};

class RowWriter {
public:
    RowWriter(Database& db, const Schema& schema, std::filesystem::path attachmentsDir, std::uint64_t seed);
    ~RowWriter();

    std::int64_t addHandle(const std::string& id, const std::string& service, const std::string& country,
                           const std::string& typed, const std::string& personId);
    std::size_t addChat(const ChatSpec& chat);
    void setDisplayName(std::size_t chat, const std::string& name);
    // The chat's members at the end; written by finish().
    void setMembers(std::size_t chat, std::vector<std::int64_t> handles);

    // Writes the message and returns its guid.
    std::string write(const MessageSpec& message);

    // Before the row with this index (0-based) is written, `action` runs once
    // (the generator commits and switches to WAL there); that row and all
    // later ones count as rows of the write-ahead log.
    void walBefore(std::int64_t row, std::function<void()> action) {
        walRow_ = row;
        walAction_ = std::move(action);
    }

    // Writes the member joins and fills the chats into the manifest.
    void finish(Manifest& manifest);

    const Schema& schema() const { return schema_; }
    std::int64_t rowsWritten() const { return rows_; }
    std::int64_t chatRowid(std::size_t chat) const { return chats_[chat].rowid; }
    // The stored form of a time: seconds or nanoseconds by generation.
    std::int64_t stored(Millis t) const;

private:
    struct ChatState {
        ChatSpec spec;
        std::int64_t rowid = 0;
        std::vector<std::int64_t> members;
        Counts counts;
        std::vector<EventEntry> events;
    };
    struct Standing {
        std::size_t chat;
        std::vector<std::string> senders;
    };

    void writeAttachments(const MessageSpec& m, std::int64_t messageRowid, const std::vector<std::string>& guids,
                          const std::string& messageGuid, bool counted, Counts& counts);
    void countReaction(const MessageSpec& m, Counts& counts);

    Database& db_;
    const Schema& schema_;
    std::filesystem::path dir_;
    std::string home_;
    Random random_;
    std::unique_ptr<Inserter> message_, attachment_, chatMessage_, messageAttachment_, handle_, chat_, chatHandle_;
    std::vector<ChatState> chats_;
    std::unordered_map<std::string, Standing> standing_;
    std::vector<PlaceEntry> places_;
    // Files already written per shared content: later copies are hard links.
    std::unordered_map<std::shared_ptr<const Bytes>, std::filesystem::path> written_;
    std::int64_t rows_ = 0;
    // Which of the optional message columns this generation has.
    struct {
        bool associated, itemType, audio, balloon, retracted, edited, replies, sticker, hidden;
    } has_{};
    bool inWal_ = false;
    std::int64_t walRow_ = -1;
    std::function<void()> walAction_;
};

// The text the extraction keeps of a text: without U+FFFC and U+FFFD, trimmed,
// when it holds either; otherwise unchanged.
std::string cleanedText(const std::string& text);

// How a reaction row quotes its target: the cleaned text, cut to 60 bytes
// (not inside a character) with an ellipsis, or "an attachment" when empty.
std::string reactionQuote(const std::string& text);

}  // namespace saylark::makedb
