/*
 * Turns descriptions of handles, chats and messages into database rows and attachment files, and
 * keeps the counters that end up in the manifest. A chat has to be added before its messages,
 * since write finds it by its index in chats_. write inserts one message with its join rows and
 * files and books it at once in that chat's counters, helped by countReaction and
 * writeAttachments; the has_ flags tell both steps what the schema's columns can hold. Final
 * names, members and standing reactions are settled only at the end, so finish must run once,
 * after the last write.
 */
#include "makedb/RowWriter.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <sqlite3.h>

#include "SaylarkCore/base/SaylarkError.hpp"

#include "makedb/Plists.hpp"
#include "makedb/TypedStreamWriter.hpp"

namespace saylark::makedb {

namespace fs = std::filesystem;

namespace {

// Column lists per table; an enumerator names each position.
enum MessageColumn : std::size_t {
    mGuid,
    mText,
    mHandleId,
    mSubject,
    mAttributedBody,
    mService,
    mDate,
    mDateRead,
    mDateDelivered,
    mIsDelivered,
    mIsFinished,
    mIsFromMe,
    mIsRead,
    mIsSent,
    mCacheHasAttachments,
    mIsAudio,
    mItemType,
    mOtherHandle,
    mGroupTitle,
    mGroupActionType,
    mAssociatedGuid,
    mAssociatedType,
    mRangeLocation,
    mRangeLength,
    mBalloon,
    mPayload,
    mEffect,
    mSummary,
    mThreadOriginator,
    mThreadOriginatorPart,
    mDateRetracted,
    mDateEdited,
    mPartCount,
    mEmoji,
};
// Has to match MessageColumn position by position: mDate is 6 and entry 6 is "date". A column
// added to one list only would shift values into the wrong columns without a compile error.
const std::vector<std::string> kMessageColumns = {
    "guid",
    "text",
    "handle_id",
    "subject",
    "attributedBody",
    "service",
    "date",
    "date_read",
    "date_delivered",
    "is_delivered",
    "is_finished",
    "is_from_me",
    "is_read",
    "is_sent",
    "cache_has_attachments",
    "is_audio_message",
    "item_type",
    "other_handle",
    "group_title",
    "group_action_type",
    "associated_message_guid",
    "associated_message_type",
    "associated_message_range_location",
    "associated_message_range_length",
    "balloon_bundle_id",
    "payload_data",
    "expressive_send_style_id",
    "message_summary_info",
    "thread_originator_guid",
    "thread_originator_part",
    "date_retracted",
    "date_edited",
    "part_count",
    "associated_message_emoji",
};

enum AttachmentColumn : std::size_t {
    aGuid,
    aCreated,
    aStart,
    aFilename,
    aUti,
    aMime,
    aTransferState,
    aIsOutgoing,
    aTransferName,
    aTotalBytes,
    aIsSticker,
    aHide,
    aOriginalGuid,
};
// Same order as AttachmentColumn; for instance aFilename is 3, as is "filename".
const std::vector<std::string> kAttachmentColumns = {
    "guid",       "created_date",    "start_date",    "filename",      "uti",
    "mime_type",  "transfer_state",  "is_outgoing",   "transfer_name", "total_bytes",
    "is_sticker", "hide_attachment", "original_guid",
};

enum HandleColumn : std::size_t { hId, hCountry, hService, hTyped, hPerson };
// Same order as HandleColumn.
const std::vector<std::string> kHandleColumns = {"id", "country", "service", "uncanonicalized_id", "person_centric_id"};

enum ChatColumn : std::size_t { cGuid, cStyle, cState, cIdentifier, cService, cDisplayName, cRoomName, cSuccessful };
// Same order as ChatColumn.
const std::vector<std::string> kChatColumns = {"guid",         "style",        "state",     "chat_identifier",
                                               "service_name", "display_name", "room_name", "successful_query"};

constexpr std::string_view kPlaceholder = "\xEF\xBF\xBC";  // U+FFFC
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Adding types are 1000 and 2000 to 2007; 3000 to 3007 take a reaction away. Other associated
// types are not treated as reactions.
bool isReactionType(int t) { return t == 1000 || (t >= 2000 && t <= 2007) || (t >= 3000 && t <= 3007); }

// Creates the missing parent folders first, since each attachment gets a folder of its own, and
// replaces a file already at the path.
void writeFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
}

// Changes only A to F; digits and other characters stay as they are, so "9A" becomes "9a".
std::string lowerHex(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

// Removes the two marker characters and then trims blanks at both ends. Text without a marker
// comes back untouched, outer blanks included: " hi " stays " hi ", but the same text after a
// U+FFFC becomes "hi". A text of markers and blanks alone becomes empty, which is how write tells
// a bare attachment from a captioned one.
std::string cleanedText(const std::string& text) {
    if (text.find(kPlaceholder) == std::string::npos && text.find(kReplacement) == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = std::string_view(text).substr(i);
        if (rest.starts_with(kPlaceholder) || rest.starts_with(kReplacement)) {
            // Both markers are three bytes long in UTF-8.
            i += 3;
            continue;
        }
        out.push_back(text[i++]);
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!out.empty() && blank(out.back())) out.pop_back();
    std::size_t start = 0;
    while (start < out.size() && blank(out[start])) ++start;
    return out.substr(start);
}

// Shortens a message to at most 60 bytes plus an ellipsis, and gives fixed words when no text is
// left after cleaning.
std::string reactionQuote(const std::string& text) {
    std::string q = cleanedText(text);
    if (q.empty()) return "an attachment";
    if (q.size() > 60) {
        // The limit is in bytes, so it can fall inside a character. With one ASCII letter followed
        // by two-byte letters, byte 60 is the second half of a letter; the loop steps back to 59
        // and that letter is dropped whole.
        std::size_t cut = 60;
        while (cut > 0 && (static_cast<unsigned char>(q[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        q = q.substr(0, cut) + "…";
    }
    return q;
}

// Prepares one inserter per table and notes which optional columns exist. The seed is mixed with a
// constant, so the guids drawn here do not repeat the stream of a Random made from the plain seed.
RowWriter::RowWriter(Database& db, const Schema& schema, fs::path attachmentsDir, std::uint64_t seed)
    : db_(db), schema_(schema), dir_(std::move(attachmentsDir)), random_(seed ^ 0x5eed0fa77ac4ULL) {
    // Returns a reference to the schema's own set, and needs the schema to list each table named
    // below.
    const auto cols = [&](const char* table) -> const std::set<std::string>& { return schema_.columns.at(table); };
    message_ = std::make_unique<Inserter>(db_, "message", kMessageColumns, cols("message"));
    attachment_ = std::make_unique<Inserter>(db_, "attachment", kAttachmentColumns, cols("attachment"));
    chatMessage_ = std::make_unique<Inserter>(db_, "chat_message_join",
                                              std::vector<std::string>{"chat_id", "message_id", "message_date"},
                                              cols("chat_message_join"));
    messageAttachment_ = std::make_unique<Inserter>(db_, "message_attachment_join",
                                                    std::vector<std::string>{"message_id", "attachment_id"},
                                                    cols("message_attachment_join"));
    handle_ = std::make_unique<Inserter>(db_, "handle", kHandleColumns, cols("handle"));
    chat_ = std::make_unique<Inserter>(db_, "chat", kChatColumns, cols("chat"));
    chatHandle_ = std::make_unique<Inserter>(db_, "chat_handle_join", std::vector<std::string>{"chat_id", "handle_id"},
                                             cols("chat_handle_join"));
    const auto m = [&](const char* c) { return schema_.has("message", c); };
    // Filled by position, so the order must be that of the struct's fields. All values are bool,
    // and a swapped pair would still compile.
    has_ = {m("associated_message_type"),
            m("item_type"),
            m("is_audio_message"),
            m("balloon_bundle_id"),
            m("date_retracted"),
            m("date_edited"),
            m("thread_originator_guid"),
            schema_.has("attachment", "is_sticker"),
            schema_.has("attachment", "hide_attachment")};
    // Paths below the home folder are stored with "~", as the platform does.
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::error_code ec;
        // Resolved so that it can be compared as text with attachment paths. If that fails, home_
        // stays empty and paths are stored in full.
        const fs::path h = fs::weakly_canonical(home, ec);
        if (!ec) home_ = h.string();
    }
}

RowWriter::~RowWriter() = default;

// Converts milliseconds to the unit of the schema's message dates. In nanoseconds, t = 1500 gives
// 1500000000 plus 11878500 mod 1000000, so 1500878500. The spread stays below one millisecond, so
// later times remain later. In seconds the same t gives 1.
std::int64_t RowWriter::stored(Millis t) const {
    if (!schema_.nanoseconds) return t / 1000;
    // Real nanosecond times are not whole milliseconds; add a fixed spread.
    return t * 1'000'000 + (t * 7919) % 1'000'000;
}

// An empty typed or personId is left unset rather than stored as an empty string. Returns the new
// row's id.
std::int64_t RowWriter::addHandle(const std::string& id, const std::string& service, const std::string& country,
                                  const std::string& typed, const std::string& personId) {
    handle_->set(hId, Value::of(id));
    handle_->set(hCountry, Value::of(country));
    handle_->set(hService, Value::of(service));
    if (!typed.empty()) handle_->set(hTyped, Value::of(typed));
    if (!personId.empty()) handle_->set(hPerson, Value::of(personId));
    return handle_->insert();
}

// Returns the chat's index in chats_, not its rowid; write, setDisplayName and setMembers expect
// this index.
std::size_t RowWriter::addChat(const ChatSpec& chat) {
    chat_->set(cGuid, Value::of(chat.guid));
    chat_->set(cStyle, Value::of(std::int64_t{chat.isGroup ? 43 : 45}));
    chat_->set(cState, Value::of(std::int64_t{3}));
    chat_->set(cIdentifier, Value::of(chat.identifier));
    chat_->set(cService, Value::of(chat.service));
    // A null name and an empty one are different cases: only the flag leaves the column unset.
    if (!chat.displayNameNull) chat_->set(cDisplayName, Value::of(chat.displayName));
    if (chat.isGroup) chat_->set(cRoomName, Value::of(chat.identifier));
    chat_->set(cSuccessful, Value::of(std::int64_t{1}));
    ChatState state;
    state.spec = chat;
    state.rowid = chat_->insert();
    chats_.push_back(std::move(state));
    return chats_.size() - 1;
}

// Changes the name in memory only; the row gets it in finish, so after several renames the last
// one counts. Clearing the flag matters, because finish skips chats whose name is null.
void RowWriter::setDisplayName(std::size_t chat, const std::string& name) {
    chats_[chat].spec.displayName = name;
    chats_[chat].spec.displayNameNull = false;
}

// Replaces the whole list. The join rows are written in finish, so they show the membership at the
// end of the history.
void RowWriter::setMembers(std::size_t chat, std::vector<std::int64_t> handles) {
    chats_[chat].members = std::move(handles);
}

// Writes one message with its chat link and attachments, updates the chat's counters and returns
// the new guid, by which later replies or reactions can refer to it. Guids are drawn in call
// order, so the same calls with the same seed give the same guids.
std::string RowWriter::write(const MessageSpec& m) {
    // rows_ is the number of rows already written, so with walRow_ at 900 the action runs once,
    // just before the 901st row, and that row is the first counted in walRows.
    if (rows_ == walRow_ && walAction_) {
        walAction_();
        inWal_ = true;
    }
    const std::string guid = random_.uuidText();
    // A reference into a vector: it holds for the whole call because nothing below adds a chat.
    ChatState& chat = chats_[m.chat];
    Counts& counts = chat.counts;
    // What the row will hold, as the columns of this generation allow.
    const bool reaction = isReactionType(m.associatedType) && has_.associated;
    const bool system = (m.itemType != 0 || m.groupActionType != 0) && has_.itemType;
    const bool audio = m.audio && has_.audio;
    const bool balloon = !m.balloon.empty() && has_.balloon;
    const bool unsent = m.unsent && has_.retracted;
    // Unsent wins over edited: a message with both marks gets only the unsent summary and date.
    const bool edited = !unsent && !m.earlierVersions.empty() && has_.edited;

    std::vector<std::string> attachmentGuids;
    // Drawn before the text is built, since the body refers to attachments by guid.
    // writeAttachments later uses the same guids by index.
    for (std::size_t i = 0; i < m.attachments.size(); ++i) attachmentGuids.push_back(random_.uuidText());

    std::string text;
    std::vector<BodyPart> bodyParts;
    // An unsent message keeps neither text nor body, though its attachments are still written.
    if (!unsent) {
        for (const auto& part : m.parts) {
            // A value of 0 or more is an index into m.attachments; a negative one marks a text
            // part. An attachment shows up in the text as one placeholder: a photo followed by
            // "Look" gives U+FFFC and then "Look".
            if (part.attachment >= 0) {
                bodyParts.push_back(
                    {std::string(kPlaceholder), attachmentGuids[static_cast<std::size_t>(part.attachment)]});
            } else {
                bodyParts.push_back({part.text, std::nullopt});
            }
            text += bodyParts.back().text;
        }
    }
    // The schema's thread column serves as the sign of a recent generation here.
    const BodyStyle style = has_.replies ? BodyStyle::newer() : BodyStyle::older();
    const Bytes body = bodyParts.empty() ? Bytes{} : typedStreamBody(bodyParts, style);

    message_->set(mGuid, Value::of(guid));
    // A body-only message leaves the text column unset, so its text has to be found in the body.
    if (!text.empty() && !m.bodyOnly) message_->set(mText, Value::of(text));
    if (!body.empty()) message_->set(mAttributedBody, Value::ofBytes(body));
    message_->set(mHandleId, Value::of(m.handle));
    if (!m.subject.empty()) message_->set(mSubject, Value::of(m.subject));
    message_->set(mService, Value::of(chat.spec.service));
    message_->set(mDate, Value::of(stored(m.date)));
    // Received messages are read 40 seconds after their date, and sent ones are delivered after
    // 1.5 seconds; the date that does not apply is 0.
    message_->set(mDateRead, Value::of(m.fromMe ? std::int64_t{0} : stored(m.date + 40'000)));
    message_->set(mDateDelivered, Value::of(m.fromMe ? stored(m.date + 1'500) : std::int64_t{0}));
    message_->set(mIsDelivered, Value::of(std::int64_t{1}));
    message_->set(mIsFinished, Value::of(std::int64_t{1}));
    message_->set(mIsFromMe, Value::of(std::int64_t{m.fromMe}));
    message_->set(mIsRead, Value::of(std::int64_t{!m.fromMe}));
    message_->set(mIsSent, Value::of(std::int64_t{m.fromMe}));
    message_->set(mCacheHasAttachments, Value::of(std::int64_t{!m.attachments.empty()}));
    message_->set(mIsAudio, Value::of(std::int64_t{audio}));
    // Item and action type are stored only if the row counts as a system event, so the row and its
    // counters agree.
    message_->set(mItemType, Value::of(std::int64_t{system ? m.itemType : 0}));
    message_->set(mGroupActionType, Value::of(std::int64_t{system ? m.groupActionType : 0}));
    message_->set(mOtherHandle, Value::of(m.otherHandle));
    if (!m.groupTitle.empty()) message_->set(mGroupTitle, Value::of(m.groupTitle));
    // Columns with a DEFAULT are named in the statement, so they get their
    // value here: 0 for an ordinary row, as the platform leaves them.
    message_->set(mAssociatedType, Value::of(std::int64_t{reaction ? m.associatedType : 0}));
    message_->set(mRangeLength, Value::of(static_cast<std::int64_t>(reaction ? m.targetLength : 0)));
    if (reaction) {
        message_->set(mAssociatedGuid, Value::of(m.associatedGuid));
        if (!m.associatedEmoji.empty()) message_->set(mEmoji, Value::of(m.associatedEmoji));
    }
    message_->set(mRangeLocation, Value::of(std::int64_t{0}));
    if (balloon) message_->set(mBalloon, Value::of(m.balloon));
    if (balloon && !m.payload.empty()) message_->set(mPayload, Value::ofBytes(m.payload));
    if (!m.effect.empty()) message_->set(mEffect, Value::of(m.effect));
    std::string part;
    if (!m.replyTo.empty()) {
        part = "0:0:" + std::to_string(utf16Length(text));
        message_->set(mThreadOriginator, Value::of(m.replyTo));
        message_->set(mThreadOriginatorPart, Value::of(part));
    }

    Bytes summary;
    if (unsent) {
        summary = unsentSummary(m.unsentLength);
        message_->set(mDateRetracted, Value::of(stored(m.unsentAt)));
    } else if (edited) {
        std::vector<EditVersion> versions;
        // The summary holds seconds as a real number: 2500 ms becomes 2.5.
        for (const auto& [t, at] : m.earlierVersions) versions.push_back({t, static_cast<double>(at) / 1000.0});
        // The current text closes the history, without placeholders and dated with the edit
        // itself.
        versions.push_back({cleanedText(text), static_cast<double>(m.editedAt) / 1000.0});
        summary = editedSummary(versions);
        message_->set(mDateEdited, Value::of(stored(m.editedAt)));
    } else if (m.plainSummary) {
        summary = plainSummary();
    }
    if (!summary.empty()) message_->set(mSummary, Value::ofBytes(summary));
    // Never-edited rows of the recent generations hold 0 or NULL; both occur.
    if (!unsent && has_.retracted && (rows_ & 1)) message_->set(mDateRetracted, Value::of(std::int64_t{0}));
    if (!edited && has_.edited && (rows_ & 1)) message_->set(mDateEdited, Value::of(std::int64_t{0}));
    // A message without parts, such as an unsent one, still counts as one part.
    message_->set(mPartCount, Value::of(static_cast<std::int64_t>(std::max<std::size_t>(1, bodyParts.size()))));

    // The join row needs this rowid, so the message has to be inserted first.
    const std::int64_t rowid = message_->insert();
    chatMessage_->set(0, Value::of(chat.rowid));
    chatMessage_->set(1, Value::of(rowid));
    // The same converted value as the message's own date, so ordering by either gives the same
    // result.
    chatMessage_->set(2, Value::of(stored(m.date)));
    chatMessage_->insert();

    ++rows_;
    ++counts.rows;
    if (inWal_) ++counts.walRows;
    // Reactions leave here: they add to rows and the reaction counters, but not to messages, kinds
    // or attachments. Their attachments are still written, just not counted.
    if (reaction) {
        countReaction(m, counts);
        writeAttachments(m, rowid, attachmentGuids, guid, false, counts);
        return guid;
    }

    // A kept row: the counts follow the extraction's rules.
    const std::string clean = cleanedText(m.bodyOnly ? std::string{} : text);
    // Taken from the full text even for body-only rows. With "Hi" in the body only, clean is empty
    // and this is "Hi", so textFromBody goes up; a bare photo leaves both empty and neither
    // counter moves.
    const std::string fromBody = cleanedText(text);
    if (!clean.empty()) ++counts.textFromColumn;
    else if (!body.empty() && !fromBody.empty()) ++counts.textFromBody;
    const std::string& finalText = clean.empty() ? fromBody : clean;

    writeAttachments(m, rowid, attachmentGuids, guid, true, counts);
    std::size_t shown = 0;
    // Starts true, which does no harm without attachments: shown is then 0 and the kind is settled
    // before stickers are looked at.
    bool allStickers = true;
    for (const auto& a : m.attachments) {
        if (a.hidden) continue;
        ++shown;
        // Without an is_sticker column a sticker looks like any other picture and makes the
        // message media.
        allStickers = allStickers && a.sticker && has_.sticker;
    }
    if (unsent) ++counts.unsent;
    if (edited) ++counts.edited;
    if (!m.replyTo.empty() && has_.replies) ++counts.replies;

    // The first match wins, so the order matters. A link balloon is not an app and goes on to the
    // text test. A photo with a caption is text, the same photo alone is media, and a message with
    // neither text nor a shown attachment is also text.
    std::string kind;
    if (system) kind = "system";
    else if (audio) kind = "audio";
    else if (balloon && m.balloon.find("URLBalloonProvider") == std::string::npos) kind = "app";
    else if (!finalText.empty() || shown == 0) kind = "text";
    else if (allStickers) kind = "sticker";
    else kind = "media";
    ++counts.kinds[kind];
    // An unsent message is empty by nature, so it is left out.
    if (kind == "text" && finalText.empty() && shown == 0 && !unsent) ++counts.emptyNoAttachment;
    if (system) {
        ++counts.systemEvents;
        // Events are listed in the order written. The user has no handle, so 0 stands for them.
        chat.events.push_back({guid, m.event, m.groupTitle, m.fromMe, m.fromMe ? 0 : m.handle, m.otherHandle});
    } else {
        // The two sender counters together give messages, as system events never get here.
        ++counts.messages;
        ++(m.fromMe ? counts.fromMe : counts.fromThem);
    }
    return guid;
}

// Tracks who has a reaction on which message. If one sender adds 2000, then 2001, then sends 3001,
// added is 2, removed is 1 and nobody is left standing: the second reaction replaces the first,
// and a removal clears whatever that sender has.
void RowWriter::countReaction(const MessageSpec& m, Counts& counts) {
    ++counts.reactionRows;
    // A target outside the database counts as unmatched only, neither as added nor as removed.
    if (!m.targetInDatabase) {
        ++counts.reactionsUnmatched;
        return;
    }
    // The slash is tried first, because "p:0/ABC" also has a colon, and cutting there would leave
    // "0/ABC". "bp:ABC" has no slash and gives "ABC"; a bare guid is taken whole.
    const std::size_t slash = m.associatedGuid.rfind('/');
    const std::size_t colon = m.associatedGuid.find(':');
    const std::string target = slash != std::string::npos   ? m.associatedGuid.substr(slash + 1)
                               : colon != std::string::npos ? m.associatedGuid.substr(colon + 1)
                                                            : m.associatedGuid;
    // The prefix keeps the user apart from the handles: handle 7 becomes "them:7".
    const std::string sender = m.fromMe ? "me" : "them:" + std::to_string(m.handle);
    // The first reaction to a target fixes the chat in which finish counts the standing ones. A
    // removal may also create the entry; with no senders it adds nothing.
    auto& entry = standing_.try_emplace(target, Standing{m.chat, {}}).first->second;
    auto& senders = entry.senders;
    const auto it = std::find(senders.begin(), senders.end(), sender);
    if (m.associatedType >= 3000) {
        // A removal without a standing reaction counts only in reactionRows.
        if (it != senders.end()) {
            senders.erase(it);
            ++counts.reactionsRemoved;
        }
        return;
    }
    ++counts.reactionsAdded;
    // A sender already listed is not added again, which keeps it at one reaction per sender.
    if (it == senders.end()) senders.push_back(sender);
}

// Writes file, attachment row and join row for each attachment. With counted false, as for
// reactions, the counters and places stay as they are.
void RowWriter::writeAttachments(const MessageSpec& m, std::int64_t messageRowid, const std::vector<std::string>& guids,
                                 const std::string& messageGuid, bool counted, Counts& counts) {
    for (std::size_t i = 0; i < m.attachments.size(); ++i) {
        const AttachmentSpec& a = m.attachments[i];
        // The last four characters pick the two folder levels, last pair first: a guid ending in
        // 9A3F goes below 3f/9a.
        const std::string& guid = guids[i];
        // Attachments/<2>/<2>/<guid>/<name>, as the platform lays them out.
        const fs::path path =
            dir_ / "Attachments" / lowerHex(guid.substr(34, 2)) / lowerHex(guid.substr(32, 2)) / guid / a.transferName;
        std::string stored = path.string();
        // The slash in the comparison keeps a neighbouring folder out: with /home/u as home,
        // /home/u/x becomes ~/x, while /home/u2/x stays as it is.
        if (!home_.empty() && stored.starts_with(home_ + "/")) stored = "~" + stored.substr(home_.size());
        const bool payload = a.transferName.ends_with(".pluginPayloadAttachment");
        // A missing attachment still gets its row and path, but no file is made for it.
        if (!a.missing && !a.noFilename && a.content) {
            // Only shared content is looked up, and the map keeps it alive,
            // so an address is never mistaken for a freed one's.
            bool isNew = true;
            std::error_code linked;
            if (a.reused) {
                // Remembers the path where this content was first written. Later uses become hard
                // links to that file, so repeated content takes its space on disk once.
                const auto [first, inserted] = written_.try_emplace(a.content, path);
                isNew = inserted;
                if (!isNew) {
                    fs::create_directories(path.parent_path());
                    fs::create_hard_link(first->second, path, linked);
                }
            }
            // Also the way out when linking fails, for instance on a file system without hard
            // links: the content is then written again in full.
            if (isNew || linked) writeFile(path, *a.content);
        }

        attachment_->set(aGuid, Value::of(guid));
        attachment_->set(aOriginalGuid, Value::of(guid));
        // Whole seconds in every schema, unlike message dates, which go through stored().
        attachment_->set(aCreated, Value::of(m.date / 1000));
        attachment_->set(aStart, Value::of(std::int64_t{0}));
        if (!a.noFilename) attachment_->set(aFilename, Value::of(stored));
        if (!a.uti.empty()) attachment_->set(aUti, Value::of(a.uti));
        if (!a.mime.empty()) attachment_->set(aMime, Value::of(a.mime));
        attachment_->set(aTransferState, Value::of(std::int64_t{a.noFilename ? 0 : 5}));
        attachment_->set(aIsOutgoing, Value::of(std::int64_t{m.fromMe}));
        attachment_->set(aTransferName, Value::of(a.transferName));
        // The size of the content is recorded even if the file itself is left out.
        attachment_->set(aTotalBytes, Value::of(static_cast<std::int64_t>(a.content ? a.content->size() : 0)));
        attachment_->set(aIsSticker, Value::of(std::int64_t{a.sticker}));
        attachment_->set(aHide, Value::of(std::int64_t{a.hidden}));
        const std::int64_t rowid = attachment_->insert();
        messageAttachment_->set(0, Value::of(messageRowid));
        messageAttachment_->set(1, Value::of(rowid));
        messageAttachment_->insert();

        if (!counted) continue;
        // Without the column nobody can see that the attachment is hidden, so it is counted like
        // the others.
        const bool hidden = a.hidden && has_.hidden;
        if (hidden) {
            ++counts.attachmentsHidden;
            continue;
        }
        // App payloads have rows and files but count neither as attachments nor as missing.
        if (payload) continue;
        ++counts.attachments;
        // The same three conditions under which a file was written above.
        const bool present = !a.missing && !a.noFilename && a.content;
        if (!present) ++counts.attachmentsMissing;
        // The limit holds for the whole history, not per chat, so the places are the first 100
        // written with a file present.
        if (present && a.place && places_.size() < 100)
            places_.push_back(
                {guid, messageGuid, a.card ? "card" : "photo", a.placeLabel, a.place->latitude, a.place->longitude});
    }
}

// Fills the chats, places and message count of the manifest; the other fields are left to the
// caller. A second call would add the standing reactions again and repeat the chats and their
// member rows.
void RowWriter::finish(Manifest& manifest) {
    // Group names given during the history are the chats' names at the end.
    if (schema_.has("chat", "display_name")) {
        sqlite3_stmt* update = nullptr;
        if (sqlite3_prepare_v2(db_.handle(), "UPDATE chat SET display_name = ?1 WHERE ROWID = ?2", -1, &update,
                               nullptr) != SQLITE_OK)
            throw SaylarkError::sqlite(sqlite3_errmsg(db_.handle()));
        for (const auto& chat : chats_) {
            // Chats that never got a name keep their NULL.
            if (chat.spec.displayNameNull) continue;
            sqlite3_bind_text(update, 1, chat.spec.displayName.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 2, chat.rowid);
            const int rc = sqlite3_step(update);
            // SQLite needs the reset before the next bind, so the result of the step is kept in rc
            // and tested afterwards.
            sqlite3_reset(update);
            if (rc != SQLITE_DONE) {
                sqlite3_finalize(update);
                throw SaylarkError::sqlite(sqlite3_errmsg(db_.handle()));
            }
        }
        sqlite3_finalize(update);
    }
    // Has to come before the loop below, which copies each chat's counters into the manifest.
    for (const auto& [target, entry] : standing_)
        chats_[entry.chat].counts.reactionsStanding += static_cast<std::int64_t>(entry.senders.size());
    for (auto& chat : chats_) {
        for (auto h : chat.members) {
            chatHandle_->set(0, Value::of(chat.rowid));
            chatHandle_->set(1, Value::of(h));
            chatHandle_->insert();
        }
        ChatEntry entry;
        entry.rowid = chat.rowid;
        entry.guid = chat.spec.guid;
        entry.identifier = chat.spec.identifier;
        entry.service = chat.spec.service;
        // The oldest generations have no display_name column: their groups stay unnamed.
        if (schema_.has("chat", "display_name")) entry.displayName = chat.spec.displayName;
        entry.isGroup = chat.spec.isGroup;
        entry.language = chat.spec.language;
        entry.members = chat.members;
        entry.counts = chat.counts;
        entry.events = chat.events;
        manifest.chats.push_back(std::move(entry));
    }
    manifest.places = places_;
    manifest.messages = rows_;
}

}  // namespace saylark::makedb
