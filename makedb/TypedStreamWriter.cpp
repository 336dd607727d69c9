#include "makedb/TypedStreamWriter.hpp"

#include <string>
#include <utility>

namespace saylark::makedb {

namespace {

constexpr std::uint8_t kNew = 0x84;
constexpr std::uint8_t kNil = 0x85;
constexpr std::uint8_t kEnd = 0x86;
// A back-reference to table entry k is written as the integer k - 110, so
// entry 0 is the byte 0x92.
constexpr std::int64_t kReferenceBase = 110;

constexpr std::string_view kPartKey = "__kIMMessagePartAttributeName";
constexpr std::string_view kTransferKey = "__kIMFileTransferGUIDAttributeName";
constexpr std::string_view kDirectionKey = "__kIMBaseWritingDirectionAttributeName";

// A tiny table from text to number. A body has a few dozen entries at most,
// so a linear search beats any map and allocates only on insertion.
class Table {
public:
    const std::size_t* find(std::string_view key) const {
        for (const auto& [k, v] : entries_)
            if (k == key) return &v;
        return nullptr;
    }
    void add(std::string_view key, std::size_t value) { entries_.emplace_back(std::string(key), value); }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::string, std::size_t>> entries_;
};

// The writer keeps the two tables a reader rebuilds: shared strings (type
// strings, class names, C-string characters) and objects (objects, classes
// and C strings in one numbering). Whatever was written once is referred to
// by number afterwards.
class Writer {
public:
    Writer() {
        out_.reserve(320);
        out_.push_back(4);
        writeCounted("streamtyped");
        writeInteger(1000);
    }

    std::vector<std::uint8_t> finish() && { return std::move(out_); }

    void writeInteger(std::int64_t v) {
        if (v >= -110 && v <= 127) {
            out_.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
        } else if (v >= -32768 && v <= 32767) {
            out_.push_back(0x81);
            appendLittleEndian(static_cast<std::uint64_t>(v), 2);
        } else {
            out_.push_back(0x82);
            appendLittleEndian(static_cast<std::uint64_t>(v), 4);
        }
    }

    void sharedString(std::string_view s) {
        if (const auto* index = strings_.find(s)) {
            writeInteger(static_cast<std::int64_t>(*index) - kReferenceBase);
            return;
        }
        out_.push_back(kNew);
        writeCounted(s);
        strings_.add(s, strings_.size());
    }

    void end() { out_.push_back(kEnd); }

    // Starts a new object of the named class (its chain written on first use).
    void beginObject(std::string_view className) {
        out_.push_back(kNew);
        ++objectCount_;
        writeClass(className);
    }

    // The string object of the given class holding the text.
    void stringObject(std::string_view className, std::string_view text) {
        beginObject(className);
        sharedString("+");
        writeCounted(text);
        end();
    }

    // A dictionary key: written once, then referred to.
    void keyObject(std::string_view key) {
        if (const auto* index = keys_.find(key)) {
            writeInteger(static_cast<std::int64_t>(*index) - kReferenceBase);
            return;
        }
        keys_.add(key, objectCount_);
        stringObject("NSString", key);
    }

    void numberObject(char code, std::int64_t value) {
        const std::string_view type(&code, 1);
        beginObject("NSNumber");
        sharedString("*");
        if (const auto* index = cStrings_.find(type)) {
            writeInteger(static_cast<std::int64_t>(*index) - kReferenceBase);
        } else {
            out_.push_back(kNew);
            cStrings_.add(type, objectCount_++);
            sharedString(type);
        }
        sharedString(type);
        writeInteger(value);
        end();
    }

private:
    void writeCounted(std::string_view s) {
        writeInteger(static_cast<std::int64_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }

    void appendLittleEndian(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    static std::string_view superclassOf(std::string_view name) {
        if (name == "NSMutableAttributedString") return "NSAttributedString";
        if (name == "NSMutableString") return "NSString";
        if (name == "NSNumber") return "NSValue";
        if (name == "NSObject") return {};
        return "NSObject";
    }

    static int versionOf(std::string_view name) { return name == "NSString" || name == "NSMutableString" ? 1 : 0; }

    void writeClass(std::string_view name) {
        while (!name.empty()) {
            if (const auto* index = classes_.find(name)) {
                writeInteger(static_cast<std::int64_t>(*index) - kReferenceBase);
                return;
            }
            out_.push_back(kNew);
            sharedString(name);
            writeInteger(versionOf(name));
            classes_.add(name, objectCount_++);
            name = superclassOf(name);
        }
        out_.push_back(kNil);
    }

    std::vector<std::uint8_t> out_;
    Table strings_, classes_, keys_, cStrings_;
    std::size_t objectCount_ = 0;
};

void writeRunAttributes(Writer& w, const BodyPart& part, std::int64_t index, BodyStyle style) {
    const bool direction = style.writingDirection && !part.attachmentGuid;
    w.sharedString("@");
    w.beginObject("NSDictionary");
    w.sharedString("i");
    w.writeInteger(1 + (part.attachmentGuid ? 1 : 0) + (direction ? 1 : 0));
    if (part.attachmentGuid) {
        w.sharedString("@");
        w.keyObject(kTransferKey);
        w.sharedString("@");
        w.stringObject("NSString", "at_" + std::to_string(index) + "_" + *part.attachmentGuid);
    }
    if (direction) {
        w.sharedString("@");
        w.keyObject(kDirectionKey);
        w.sharedString("@");
        w.numberObject(style.numberCode, -1);
    }
    w.sharedString("@");
    w.keyObject(kPartKey);
    w.sharedString("@");
    w.numberObject(style.numberCode, index);
    w.end();
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

std::vector<std::uint8_t> typedStreamBody(std::span<const BodyPart> parts, BodyStyle style) {
    std::string text;
    for (const auto& p : parts) text += p.text;

    Writer w;
    w.sharedString("@");
    w.beginObject(style.mutableClasses ? "NSMutableAttributedString" : "NSAttributedString");
    w.sharedString("@");
    w.stringObject(style.mutableClasses ? "NSMutableString" : "NSString", text);
    std::int64_t index = 0;
    for (const auto& part : parts) {
        if (part.text.empty()) continue;
        w.sharedString("iI");
        w.writeInteger(index + 1);  // every run has a dictionary of its own
        w.writeInteger(static_cast<std::int64_t>(utf16Length(part.text)));
        writeRunAttributes(w, part, index, style);
        ++index;
    }
    w.end();
    return std::move(w).finish();
}

std::vector<std::uint8_t> typedStreamBody(std::string_view text, BodyStyle style) {
    if (text.empty()) return typedStreamBody(std::span<const BodyPart>{}, style);
    const BodyPart part{std::string(text), std::nullopt};
    return typedStreamBody(std::span<const BodyPart>(&part, 1), style);
}

}  // namespace saylark::makedb
