/*
 * Turns each record into one JSON object held in a string, with no newline at the end. A Line
 * opens the object when constructed, takes fields through add, whose overloads pick the JSON type
 * from the C++ type, and closes the object in done. Nested arrays and objects are written straight
 * to the same underlying writer, so fields appear in call order. Rows carry a "type" field that
 * tells messages, attachments and handles apart; person summaries have none.
 */
#include "tools/saylark-dev/people/JSONLines.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace saylark::dev {

namespace {

// A JSON object written key by key, skipping absent optionals.
class Line {
public:
    Line() : writer_(buffer_) { writer_.StartObject(); }

    Line& add(const char* key, std::string_view value) {
        writer_.Key(key);
        // The explicit length means the view needs no terminating zero, and a zero byte inside the
        // text does not cut it short.
        writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    // Needed for literals such as "message": without it the built-in pointer-to-bool conversion
    // would win over string_view, and the field would be written as true.
    Line& add(const char* key, const char* value) { return add(key, std::string_view(value)); }
    Line& add(const char* key, const std::string& value) { return add(key, std::string_view(value)); }
    Line& add(const char* key, std::int64_t value) {
        writer_.Key(key);
        writer_.Int64(value);
        return *this;
    }
    Line& add(const char* key, bool value) {
        writer_.Key(key);
        writer_.Bool(value);
        return *this;
    }
    Line& add(const char* key, Date value) {
        writer_.Key(key);
        writer_.Double(value.secondsSinceReferenceDate);
        return *this;
    }
    // Writes two digits per byte, high half first: 0x3F gives "3f". Empty bytes give an empty
    // string, not a missing key.
    Line& add(const char* key, const Bytes& bytes) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        for (auto b : bytes) {
            hex += kHex[b >> 4];
            hex += kHex[b & 0xF];
        }
        return add(key, hex);
    }
    template <class T>
    Line& add(const char* key, const std::optional<T>& value) {
        // The key is written only by the inner add, so an empty optional leaves no trace, not even
        // a null.
        if (value) add(key, *value);
        return *this;
    }
    // Writes the key and hands over the raw writer. The caller must then write exactly one
    // complete value, closing any array or object it starts, before the next add.
    rapidjson::Writer<rapidjson::StringBuffer>& writer(const char* key) {
        writer_.Key(key);
        return writer_;
    }
    // Call once, after the last field; the object is not valid JSON until it is closed here.
    std::string done() {
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize());
    }

private:
    // Must stay declared before writer_, which is constructed on it; members are initialised in
    // declaration order.
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

void writeHandle(rapidjson::Writer<rapidjson::StringBuffer>& w, const HandleInfo& h) {
    const auto service = rawValue(h.service);
    w.StartObject();
    w.Key("address");
    w.String(h.address.data(), static_cast<rapidjson::SizeType>(h.address.size()));
    w.Key("service");
    w.String(service.data(), static_cast<rapidjson::SizeType>(service.size()));
    w.EndObject();
}

}  // namespace

std::string jsonLine(const PersonSummary& p) {
    Line line;
    line.add("id", p.id).add("name", p.name).add("isNamed", p.isNamed).add("isGroup", p.isGroup);
    auto& members = line.writer("memberNames");
    members.StartObject();
    // Addresses become the keys of a nested object, with the shown names as their values.
    for (const auto& [address, shown] : p.memberNames) {
        members.Key(address.data(), static_cast<rapidjson::SizeType>(address.size()));
        members.String(shown.data(), static_cast<rapidjson::SizeType>(shown.size()));
    }
    members.EndObject();
    auto& handles = line.writer("handles");
    handles.StartArray();
    for (const auto& h : p.handles) writeHandle(handles, h);
    handles.EndArray();
    auto& chats = line.writer("chatIDs");
    chats.StartArray();
    for (auto id : p.chatIDs) chats.Int64(id);
    chats.EndArray();
    line.add("messageCount", p.messageCount).add("first", p.first).add("last", p.last).add("imageData", p.imageData);
    return line.done();
}

std::string jsonLine(const RawMessage& m) {
    Line line;
    line.add("type", "message")
        .add("rowID", m.rowID)
        .add("guid", m.guid)
        .add("text", m.text)
        .add("body", m.body)
        .add("date", m.date)
        .add("dateEdited", m.dateEdited)
        .add("dateRetracted", m.dateRetracted)
        .add("isFromMe", m.isFromMe)
        .add("handleID", m.handleID)
        .add("service", m.service)
        .add("associatedGUID", m.associatedGUID)
        .add("associatedType", m.associatedType)
        .add("associatedEmoji", m.associatedEmoji)
        .add("itemType", m.itemType)
        .add("groupActionType", m.groupActionType)
        .add("threadOriginatorGUID", m.threadOriginatorGUID)
        .add("balloonBundleID", m.balloonBundleID)
        .add("expressiveStyle", m.expressiveStyle)
        .add("isAudio", m.isAudio)
        .add("subject", m.subject)
        .add("summaryInfo", m.summaryInfo);
    return line.done();
}

std::string jsonLine(const RawAttachment& a) {
    Line line;
    line.add("type", "attachment")
        .add("messageRowID", a.messageRowID)
        .add("rowID", a.rowID)
        .add("filename", a.filename)
        .add("mime", a.mime)
        .add("uti", a.uti)
        .add("transferName", a.transferName)
        .add("totalBytes", a.totalBytes)
        .add("isSticker", a.isSticker)
        .add("hidden", a.hidden);
    return line.done();
}

// The row ID is a separate argument, and the service is written in its rawValue form, as in a
// person's handles.
std::string jsonLine(std::int64_t rowID, const HandleInfo& handle) {
    Line line;
    line.add("type", "handle").add("rowID", rowID).add("address", handle.address).add("service", rawValue(handle.service));
    return line.done();
}

}  // namespace saylark::dev
