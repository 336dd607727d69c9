/*
 * Renders a manifest as indented JSON text and writes it to disk. Manifest::json walks the
 * settings, people, chats and places in one pass over a single rapidjson writer, and uses
 * writeCounts and writeIds for the shapes that recur. The totals are not stored: Counts::add sums
 * the chats' counters whenever json runs, so they always agree with the chats listed. A new
 * counter has to go into the struct, Counts::add and writeCounts alike; left out of one, it stays
 * zero in the totals or is absent from the JSON.
 */
#include "makedb/Manifest.hpp"

#include <fstream>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace saylark::makedb {

namespace {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void key(JsonWriter& w, const char* name) { w.Key(name); }

// Writes one complete object, so it can stand as the value right after a key: json uses it for
// each chat's "counts" and for "totals".
void writeCounts(JsonWriter& w, const Counts& c) {
    w.StartObject();
    // An array rather than a map, so the fields come out in this written order.
    const std::pair<const char*, std::int64_t> fields[] = {
        {"rows", c.rows},
        {"messages", c.messages},
        {"fromMe", c.fromMe},
        {"fromThem", c.fromThem},
        {"systemEvents", c.systemEvents},
        {"textFromColumn", c.textFromColumn},
        {"textFromBody", c.textFromBody},
        {"emptyNoAttachment", c.emptyNoAttachment},
        {"reactionRows", c.reactionRows},
        {"reactionsAdded", c.reactionsAdded},
        {"reactionsRemoved", c.reactionsRemoved},
        {"reactionsStanding", c.reactionsStanding},
        {"reactionsUnmatched", c.reactionsUnmatched},
        {"replies", c.replies},
        {"edited", c.edited},
        {"unsent", c.unsent},
        {"attachments", c.attachments},
        {"attachmentsMissing", c.attachmentsMissing},
        {"attachmentsHidden", c.attachmentsHidden},
        {"otherAssociated", c.otherAssociated},
        {"duplicates", c.duplicates},
        {"walRows", c.walRows},
    };
    for (const auto& [name, value] : fields) {
        key(w, name);
        w.Int64(value);
    }
    // Only kinds that occurred have an entry, so a chat without audio has no "audio" key here, and
    // a reader has to take an absent kind as zero. The map is sorted: media comes before text.
    key(w, "kinds");
    w.StartObject();
    for (const auto& [kind, n] : c.kinds) {
        w.Key(kind.c_str());
        w.Int64(n);
    }
    w.EndObject();
    w.EndObject();
}

// No ids give an empty array, so the key it follows still gets a value.
void writeIds(JsonWriter& w, const std::vector<std::int64_t>& ids) {
    w.StartArray();
    for (auto id : ids) w.Int64(id);
    w.EndArray();
}

}  // namespace

// Adds the other counters to these. An unseen kind starts at zero through operator[]: {text: 2}
// plus {media: 4, text: 1} gives {media: 4, text: 3}.
void Counts::add(const Counts& o) {
    rows += o.rows, messages += o.messages, fromMe += o.fromMe, fromThem += o.fromThem, systemEvents += o.systemEvents;
    for (const auto& [kind, n] : o.kinds) kinds[kind] += n;
    textFromColumn += o.textFromColumn, textFromBody += o.textFromBody, emptyNoAttachment += o.emptyNoAttachment;
    reactionRows += o.reactionRows, reactionsAdded += o.reactionsAdded, reactionsRemoved += o.reactionsRemoved;
    reactionsStanding += o.reactionsStanding, reactionsUnmatched += o.reactionsUnmatched;
    replies += o.replies, edited += o.edited, unsent += o.unsent;
    attachments += o.attachments, attachmentsMissing += o.attachmentsMissing, attachmentsHidden += o.attachmentsHidden;
    otherAssociated += o.otherAssociated, duplicates += o.duplicates, walRows += o.walRows;
}

// Without chats every counter is zero and kinds is empty.
Counts Manifest::totals() const {
    Counts sum;
    for (const auto& chat : chats) sum.add(chat.counts);
    return sum;
}

std::string Manifest::json() const {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    // The comma operator runs left to right, so the key is out before its value; the writer
    // expects the two to alternate within an object.
    key(w, "schema"), w.String(schema);
    key(w, "seed"), w.Uint64(seed);
    key(w, "story"), w.String(story);
    key(w, "nanoseconds"), w.Bool(nanoseconds);
    key(w, "wal"), w.Bool(wal);
    key(w, "database"), w.String(database);
    key(w, "attachments"), w.String(attachments);
    // Counts every message row. The "messages" inside a counts object leaves out reactions and
    // group events, so the two numbers can differ under the same name.
    key(w, "messages"), w.Int64(messages);
    key(w, "people");
    w.StartArray();
    for (const auto& p : people) {
        w.StartObject();
        key(w, "name"), w.String(p.name);
        key(w, "language"), w.String(p.language);
        key(w, "handles");
        w.StartArray();
        for (const auto& h : p.handles) {
            w.StartObject();
            key(w, "rowid"), w.Int64(h.rowid);
            key(w, "id"), w.String(h.id);
            key(w, "service"), w.String(h.service);
            w.EndObject();
        }
        w.EndArray();
        key(w, "chats"), writeIds(w, p.chats);
        w.EndObject();
    }
    w.EndArray();
    key(w, "chats");
    w.StartArray();
    for (const auto& c : chats) {
        w.StartObject();
        key(w, "rowid"), w.Int64(c.rowid);
        key(w, "guid"), w.String(c.guid);
        key(w, "identifier"), w.String(c.identifier);
        key(w, "service"), w.String(c.service);
        key(w, "displayName"), w.String(c.displayName);
        key(w, "isGroup"), w.Bool(c.isGroup);
        key(w, "language"), w.String(c.language);
        key(w, "members"), writeIds(w, c.members);
        key(w, "counts"), writeCounts(w, c.counts);
        key(w, "events");
        w.StartArray();
        for (const auto& e : c.events) {
            w.StartObject();
            key(w, "guid"), w.String(e.guid);
            key(w, "kind"), w.String(e.kind);
            key(w, "fromMe"), w.Bool(e.fromMe);
            key(w, "handle"), w.Int64(e.handle);
            key(w, "other"), w.Int64(e.other);
            key(w, "title"), w.String(e.title);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    // Summed afresh from the chats just written.
    key(w, "totals"), writeCounts(w, totals());
    key(w, "places");
    w.StartArray();
    for (const auto& p : places) {
        w.StartObject();
        key(w, "attachment"), w.String(p.attachmentGuid);
        key(w, "message"), w.String(p.messageGuid);
        key(w, "kind"), w.String(p.kind);
        key(w, "latitude"), w.Double(p.latitude);
        key(w, "longitude"), w.Double(p.longitude);
        key(w, "label"), w.String(p.label);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Replaces a manifest that is already there. The folder must exist, as opening the stream does not
// create it; binary mode keeps the line ends the same on every platform.
void Manifest::save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json();
    if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
}

// Works on a copy because replace_extension changes the path in place. Only the last extension
// goes: a.b.db gives a.b.manifest.json.
std::filesystem::path manifestPathFor(const std::filesystem::path& database) {
    auto p = database;
    return p.replace_extension(".manifest.json");
}

// Same rule as for the manifest: a.b.db gives a.b.attachments, and a name without an extension
// just gets the suffix.
std::filesystem::path attachmentsDirFor(const std::filesystem::path& database) {
    auto p = database;
    return p.replace_extension(".attachments");
}

}  // namespace saylark::makedb
