#pragma once
// The records of one saved conversation. Every record is a plain value: fields
// are public, copying copies all of it, equality compares every field (lists in
// order, optionals both absent or both present and equal, doubles by value) and
// each has a hash over all its fields. Fields are in declaration order, which
// aggregate initialisation follows. Optional fields and lists that most
// messages leave empty are Boxed and BoxedList (a pointer when empty); the
// others are std::optional and std::vector.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SaylarkCore/base/Boxed.hpp"
#include "SaylarkCore/base/BoxedList.hpp"
#include "SaylarkCore/base/Bytes.hpp"
#include "SaylarkCore/base/Date.hpp"
#include "SaylarkCore/archive/Enumerations.hpp"
#include "SaylarkCore/archive/Guid.hpp"
#include "SaylarkCore/archive/MessageFlags.hpp"
#include "SaylarkCore/archive/UUID.hpp"

namespace saylark {

// A location found in a message or an attachment. From a postal address: a
// label, no coordinates; from a photo: coordinates, no label; from a
// shared-location card: coordinates and, when the card names one, a label.
struct Place {
    using Source = PlaceSource;

    std::optional<double> latitude;   // degrees north (negative south)
    std::optional<double> longitude;  // degrees east (negative west)
    std::optional<std::string> label;
    Source source = Source::address;

    bool hasCoordinate() const { return latitude.has_value() && longitude.has_value(); }
    friend bool operator==(const Place&, const Place&) = default;
};

// One file attached to a message.
struct Attachment {
    std::string name;  // transfer name, else last path component
    std::optional<std::string> mime;
    std::optional<std::string> uti;
    std::int64_t bytes = 0;  // recorded size, else size on disk, else 0
    AttachmentKind kind = AttachmentKind::other;
    bool missing = false;             // not available on this machine
    std::optional<std::string> path;  // absolute path, "~" expanded
    Boxed<std::string> preview;       // embedded preview's name ("p<m>-<a>.jpg")
    Boxed<Place> place;
    Boxed<std::string> original;  // embedded full-size copy's name, when packed for sending

    friend bool operator==(const Attachment&, const Attachment&) = default;
};

// One tapback, emoji reaction or sticker placed on a message.
struct Reaction {
    ReactionKind kind = ReactionKind::love;
    Boxed<std::string> emoji;  // only for kind emoji
    bool fromMe = false;
    std::optional<std::string> handle;  // who reacted; absent for the user
    Date date;

    friend bool operator==(const Reaction&, const Reaction&) = default;
};

// One message of the conversation; id is its position in ThreadArchive::messages.
// The small fields come together, so that their padding is paid once.
struct Message {
    std::int64_t id = 0;
    Date date;
    bool fromMe = false;
    Service service = Service::other;
    MessageKind kind = MessageKind::text;
    bool edited = false;
    bool unsent = false;
    Guid guid;  // byte-aligned, so it packs with the fields above
    std::optional<std::string> handle;
    std::string text;
    Boxed<std::string> subject;
    BoxedList<Attachment> attachments;
    BoxedList<Reaction> reactions;        // ascending by date
    std::optional<std::int64_t> replyTo;  // message index replied to
    Boxed<std::string> effect;
    Boxed<std::string> app;
    std::int64_t session = 0;
    MessageFlags flags;
    BoxedList<std::string> links;  // web links in order of appearance
    Boxed<Place> place;

    friend bool operator==(const Message&, const Message&) = default;
};

// A run of consecutive messages without a long pause.
struct Session {
    std::int64_t id = 0;
    std::int64_t first = 0;  // message index of its first message
    std::int64_t last = 0;   // message index of its last message (inclusive)
    Date start;
    Date end;
    std::int64_t topic = 0;
    std::vector<std::string> keywords;
    std::optional<std::int64_t> headline;

    std::int64_t messageCount() const { return last - first + 1; }
    friend bool operator==(const Session&, const Session&) = default;
};

// A discussed topic, or a broad area of life; both lists use this record.
struct Topic {
    std::int64_t id = 0;
    std::string title;
    std::vector<std::string> keywords;
    std::string symbol;                  // name of the symbol shown with it
    std::vector<std::int64_t> sessions;  // indices into ThreadArchive::sessions
    std::int64_t messageCount = 0;
    Date start;
    Date end;
    bool isEveryday = false;

    friend bool operator==(const Topic&, const Topic&) = default;
};

// A person of the conversation other than the user.
struct Participant {
    std::string id;
    std::string name;
    std::vector<std::string> handles;
    std::optional<Bytes> imageData;

    std::string initials() const { return initialsOf(name); }
    // The initials of any text: the first letters of its first two words that
    // begin with a letter, upper-cased; "#" when there are none.
    static std::string initialsOf(std::string_view text);

    friend bool operator==(const Participant&, const Participant&) = default;
};

// Where and when the conversation was read.
struct SourceInfo {
    using Kind = SourceKind;

    Kind kind = Kind::databaseFile;
    std::string label;
    Date extractedAt;
    std::int64_t chatCount = 0;

    friend bool operator==(const SourceInfo&, const SourceInfo&) = default;
};

// The counters of one extraction.
struct ExtractionReport {
    std::int64_t rowsRead = 0;
    std::int64_t messages = 0;
    std::int64_t fromMe = 0;
    std::int64_t fromThem = 0;
    std::int64_t textFromColumn = 0;
    std::int64_t textFromBody = 0;
    std::int64_t decodedByFoundation = 0;
    std::int64_t decodedByOwn = 0;
    std::int64_t decoderMismatches = 0;
    std::int64_t undecodable = 0;
    std::int64_t emptyNoAttachment = 0;
    std::int64_t reactions = 0;
    std::int64_t reactionsRemoved = 0;
    std::int64_t reactionsUnmatched = 0;
    std::int64_t otherAssociated = 0;
    std::int64_t attachments = 0;
    std::int64_t attachmentsMissing = 0;
    std::int64_t systemEvents = 0;
    std::int64_t duplicatesSkipped = 0;
    std::int64_t edited = 0;
    std::int64_t unsent = 0;
    std::int64_t replies = 0;
    std::int64_t sessions = 0;
    std::int64_t topics = 0;
    double seconds = 0;

    friend bool operator==(const ExtractionReport&, const ExtractionReport&) = default;
};

// One saved conversation, the root of the archive file. Identified by id; it
// has no equality and no hash of its own.
struct ThreadArchive {
    static constexpr std::int64_t currentFormat = 1;

    std::int64_t format = currentFormat;
    UUID id;
    std::string title;
    bool isGroup = false;
    std::vector<Participant> participants;
    std::string meName;
    std::optional<Bytes> meImageData;
    SourceInfo source;
    std::optional<std::string> language;
    std::vector<Message> messages;
    std::vector<Session> sessions;
    std::vector<Topic> topics;
    std::vector<Topic> categories;
    ExtractionReport report;

    std::optional<Date> firstDate() const {
        if (messages.empty()) return std::nullopt;
        return messages.front().date;
    }
    std::optional<Date> lastDate() const {
        if (messages.empty()) return std::nullopt;
        return messages.back().date;
    }
};

// Whether a Messages associated-message type code places a reaction (true:
// 1000 and 2000–2007), withdraws one (false: 3000–3007), or is neither.
std::optional<bool> reactionChange(std::int64_t associatedType);

}  // namespace saylark

#define SAYLARK_RECORD_HASH(Type, ...)                        \
    template <>                                               \
    struct std::hash<saylark::Type> {                         \
        std::size_t operator()(const saylark::Type& v) const; \
    }

SAYLARK_RECORD_HASH(Place);
SAYLARK_RECORD_HASH(Attachment);
SAYLARK_RECORD_HASH(Reaction);
SAYLARK_RECORD_HASH(Message);
SAYLARK_RECORD_HASH(Session);
SAYLARK_RECORD_HASH(Topic);
SAYLARK_RECORD_HASH(Participant);
SAYLARK_RECORD_HASH(SourceInfo);
SAYLARK_RECORD_HASH(ExtractionReport);

#undef SAYLARK_RECORD_HASH
