#include "SaylarkCore/messages/TypedStreamReader.hpp"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SaylarkCore/base/UTF8.hpp"

namespace saylark::TypedStreamReader {

namespace {

// The stream's layout, in brief. After the header comes one typed group: a
// type string, then one value per type code in it. An object value is a tag
// (new, nil or a back-reference); a new object is followed by its class and
// then by its own data, itself typed groups, closed by the end tag. Type
// strings, class names and C-string characters are "shared strings", written
// once and afterwards referred to by number; objects, classes and C strings
// share a second numbering.

// Tag bytes: in a tag position these three are read as markers, any other
// byte starts a back-reference.
constexpr std::uint8_t kTagNew = 0x84;
constexpr std::uint8_t kTagNil = 0x85;
constexpr std::uint8_t kTagEnd = 0x86;

// Prefixes of the longer integer forms and of an IEEE real.
constexpr std::uint8_t kInt16 = 0x81;
constexpr std::uint8_t kInt32 = 0x82;
constexpr std::uint8_t kReal = 0x83;

// Back-references count table entries from the smallest one-byte integer
// (0x92, that is -110): 0x92 names entry 0, 0x93 entry 1, and so on.
constexpr std::int64_t kReferenceBase = -110;

// Array counts are C ints in the writer; anything larger is not a count.
constexpr std::uint64_t kMaxArrayCount = 0x7FFFFFFF;

constexpr std::int64_t kStreamerVersion = 4;
constexpr std::string_view kLittleEndianSignature = "streamtyped";

// The reader's work budget: steps (a value read, a type code checked) per
// byte of the stream, and a few for the header. Real bodies take fewer than
// four a byte; a crafted one whose values take no bytes, or whose long type
// strings are walked for every element, would otherwise take time that grows
// with the square of its length.
constexpr std::size_t kWorkPerByte = 16;
constexpr std::size_t kBaseWork = 1024;

// Thrown anywhere inside the reader when the stream is not well formed, and
// caught at its entry, which then gives nothing.
struct Malformed {};

[[noreturn]] void fail() { throw Malformed{}; }

// Which layout of text a class has: its own name decides, and a class not
// known by name takes the family of its superclass as written in the stream.
enum class Family : std::uint8_t { other, string, attributedString };

Family familyOfName(std::string_view name) {
    if (name == "NSString" || name == "NSMutableString") return Family::string;
    if (name == "NSAttributedString" || name == "NSMutableAttributedString") return Family::attributedString;
    return Family::other;
}

bool isSimpleCode(char c) {
    switch (c) {
    case 'c':
    case 'C':
    case 's':
    case 'S':
    case 'i':
    case 'I':
    case 'l':
    case 'L':
    case 'q':
    case 'Q':
    case 'f':
    case 'd':
    case '@':
    case '#':
    case '*':
    case '%':
    case ':':
    case '+': return true;
    default: return false;
    }
}

struct Tag {
    enum class Kind { newItem, nil, end, reference };
    Kind kind;
    std::size_t index = 0;  // the table entry of a reference
};

// One entry of the object table.
struct Entry {
    enum class Kind : std::uint8_t { object, objectClass, cString };
    Kind kind;
    Family family = Family::other;  // a class's family, or an object's class's
    bool complete = false;          // a class's chain, or an object's data, is read
    bool hasText = false;           // a string or attributed string whose text is known
    std::string_view text;          // that text, a view into the stream
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes), budget_(kWorkPerByte * bytes.size() + kBaseWork) {
        strings_.reserve(32);
        objects_.reserve(32);
    }

    std::optional<std::string> rootText() {
        readHeader();
        if (readTypeString() != "@") fail();
        const std::optional<std::size_t> root = readObject(0);
        if (!root || !objects_[*root].hasText) return std::nullopt;
        return std::string(objects_[*root].text);
    }

private:
    // --- Bytes ---

    std::uint8_t peek() const {
        if (pos_ >= bytes_.size()) fail();
        return bytes_[pos_];
    }

    std::uint8_t next() {
        const std::uint8_t b = peek();
        ++pos_;
        return b;
    }

    std::string_view take(std::size_t n) {
        if (n > bytes_.size() - pos_) fail();
        const std::string_view view(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return view;
    }

    std::uint32_t littleEndian(std::size_t width) {
        const std::string_view raw = take(width);
        std::uint32_t value = 0;
        for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(raw[i]);
        return value;
    }

    // --- Numbers ---

    // An integer in its one-, three- or five-byte form. The writer picks the
    // shortest, but every form is accepted for every value.
    std::int64_t readInteger() {
        const std::uint8_t b = next();
        if (b < 0x80) return b;
        if (b >= 0x92) return static_cast<std::int8_t>(b);
        if (b == kInt16) return static_cast<std::int16_t>(littleEndian(2));
        if (b == kInt32) return static_cast<std::int32_t>(littleEndian(4));
        fail();  // a tag, the real prefix or an unused byte
    }

    // A float or double: the IEEE bytes after the real prefix, or, for a
    // whole number, an integer form. Only skipped, so not converted.
    void readReal(std::size_t width) {
        if (peek() == kReal) {
            ++pos_;
            take(width);
        } else {
            readInteger();
        }
    }

    // A count of bytes still to come.
    std::size_t readLength() {
        const std::int64_t n = readInteger();
        if (n < 0 || static_cast<std::uint64_t>(n) > bytes_.size() - pos_) fail();
        return static_cast<std::size_t>(n);
    }

    // --- Tags and tables ---

    Tag readTag() {
        switch (peek()) {
        case kTagNew: ++pos_; return {Tag::Kind::newItem};
        case kTagNil: ++pos_; return {Tag::Kind::nil};
        case kTagEnd: ++pos_; return {Tag::Kind::end};
        default: break;
        }
        const std::int64_t v = readInteger();
        if (v < kReferenceBase) fail();
        return {Tag::Kind::reference, static_cast<std::size_t>(v - kReferenceBase)};
    }

    const Entry& entry(std::size_t index, Entry::Kind kind) const {
        if (index >= objects_.size() || objects_[index].kind != kind) fail();
        return objects_[index];
    }

    // A shared string in a tag position; nothing for nil.
    std::optional<std::string_view> readSharedString() {
        const Tag tag = readTag();
        switch (tag.kind) {
        case Tag::Kind::newItem: {
            const std::string_view s = take(readLength());
            strings_.push_back(s);
            return s;
        }
        case Tag::Kind::reference:
            if (tag.index >= strings_.size()) fail();
            return strings_[tag.index];
        case Tag::Kind::nil: return std::nullopt;
        case Tag::Kind::end: break;
        }
        fail();
    }

    std::string_view readNamedString() {
        const std::optional<std::string_view> s = readSharedString();
        if (!s) fail();
        return *s;
    }

    // A type string: a shared string of at least one code.
    std::string_view readTypeString() {
        const std::string_view type = readNamedString();
        if (type.empty()) fail();
        return type;
    }

    // --- Classes, objects, C strings ---

    // A class in a tag position with, for a new class, its superclasses
    // written after it until the chain ends in nil or in a class already in
    // the table. Gives the class's table entry, or nothing for nil.
    std::optional<std::size_t> readClass() {
        const std::size_t first = objects_.size();
        std::optional<std::size_t> known;
        Family inherited = Family::other;
        for (;;) {
            const Tag tag = readTag();
            if (tag.kind == Tag::Kind::nil) break;
            if (tag.kind == Tag::Kind::end) fail();
            if (tag.kind == Tag::Kind::reference) {
                const Entry& superclass = entry(tag.index, Entry::Kind::objectClass);
                // A class of the chain still being read would make it a cycle.
                if (!superclass.complete) fail();
                inherited = superclass.family;
                known = tag.index;
                break;
            }
            const std::string_view name = readNamedString();
            readInteger();  // the class version: the layouts read here are the same in every version seen
            objects_.push_back(Entry{Entry::Kind::objectClass, familyOfName(name)});
        }
        // The chain's new classes are the entries from `first` on, each the
        // subclass of the next; settle their families from the root class down.
        for (std::size_t i = objects_.size(); i-- > first;) {
            Entry& cls = objects_[i];
            if (cls.family == Family::other) cls.family = inherited;
            inherited = cls.family;
            cls.complete = true;
        }
        if (objects_.size() > first) return first;
        return known;
    }

    // An object in a tag position; gives its table entry, or nothing for nil.
    // A new object takes its number before its class and data are read.
    std::optional<std::size_t> readObject(int depth) {
        const Tag tag = readTag();
        switch (tag.kind) {
        case Tag::Kind::nil: return std::nullopt;
        case Tag::Kind::end: fail();
        case Tag::Kind::reference: entry(tag.index, Entry::Kind::object); return tag.index;
        case Tag::Kind::newItem: break;
        }
        if (depth >= kMaxNesting) fail();
        const std::size_t index = objects_.size();
        objects_.push_back(Entry{Entry::Kind::object});
        const std::optional<std::size_t> cls = readClass();
        if (!cls) fail();
        const Family family = objects_[*cls].family;
        objects_[index].family = family;
        readObjectData(index, family, depth);
        objects_[index].complete = true;
        return index;
    }

    // An object's data up to and including its end tag. A string's data
    // starts with its text as counted bytes; an attributed string's with its
    // string object. What follows (the attribute runs and dictionaries of an
    // attributed string, anything a subclass adds) is read and dropped.
    void readObjectData(std::size_t index, Family family, int depth) {
        if (family == Family::string) {
            if (readTypeString() != "+") fail();
            const std::string_view text = take(readLength());
            if (!UTF8::isValid(text)) fail();
            objects_[index].hasText = true;
            objects_[index].text = text;
        } else if (family == Family::attributedString) {
            if (readTypeString() != "@") fail();
            const std::optional<std::size_t> string = readObject(depth + 1);
            if (!string) fail();
            const Entry& s = objects_[*string];
            if (!s.complete || !s.hasText || s.family != Family::string) fail();
            const std::string_view text = s.text;
            objects_[index].hasText = true;
            objects_[index].text = text;
        }
        skipGroups(depth);
    }

    // A C string in a tag position: nil, a new one (an object-table entry,
    // its characters a shared string) or a reference to an earlier one.
    void readCString() {
        const Tag tag = readTag();
        switch (tag.kind) {
        case Tag::Kind::nil: return;
        case Tag::Kind::end: fail();
        case Tag::Kind::reference: entry(tag.index, Entry::Kind::cString); return;
        case Tag::Kind::newItem:
            objects_.push_back(Entry{Entry::Kind::cString, Family::other, true});
            readNamedString();
            return;
        }
    }

    // --- Typed groups ---

    // Typed groups until the end tag of the object they belong to.
    void skipGroups(int depth) {
        while (peek() != kTagEnd) readGroup(readTypeString(), depth);
        ++pos_;
    }

    void readGroup(std::string_view type, int depth) {
        // Check the whole type string first, so that reading its values
        // needs no further bounds checks on it; a shared type string that
        // many groups name is checked again only when it is met deeper than
        // before (the nesting limit counts from where it stands).
        auto [checked, isNew] = checkedTypes_.try_emplace(type.data(), CheckedType{type.size(), depth});
        if (isNew || checked->second.length != type.size() || depth > checked->second.depth) {
            for (std::size_t at = 0; at < type.size();) at = typeEnd(type, at, depth);
            checked->second = CheckedType{type.size(), depth};
        }
        for (std::size_t at = 0; at < type.size();) at = readValue(type, at, depth);
    }

    // The position after the one type (a code, an array or a structure)
    // that starts at `at`; fails for anything not understood.
    std::size_t typeEnd(std::string_view type, std::size_t at, int depth) {
        spend();
        if (depth >= kMaxNesting || at >= type.size()) fail();
        const char c = type[at];
        if (isSimpleCode(c)) return at + 1;
        if (c == '[') {
            std::size_t j = at + 1;
            while (j < type.size() && type[j] >= '0' && type[j] <= '9') ++j;
            if (j == at + 1) fail();  // no element count
            j = typeEnd(type, j, depth + 1);
            if (j >= type.size() || type[j] != ']') fail();
            return j + 1;
        }
        if (c == '{') {
            const std::size_t equals = type.find_first_of("={}[]", at + 1);
            if (equals == std::string_view::npos || type[equals] != '=') fail();
            std::size_t j = equals + 1;
            while (j < type.size() && type[j] != '}') j = typeEnd(type, j, depth + 1);
            if (j >= type.size()) fail();
            return j + 1;
        }
        fail();
    }

    // Reads the value of the (already checked) type at `at`; gives the
    // position after that type.
    std::size_t readValue(std::string_view type, std::size_t at, int depth) {
        spend();
        switch (type[at]) {
        case 'f': readReal(4); break;
        case 'd': readReal(8); break;
        case '@': readObject(depth + 1); break;
        case '#': readClass(); break;
        case '*': readCString(); break;
        case '%':
        case ':': readSharedString(); break;
        case '+': take(readLength()); break;
        case '[': return readArray(type, at, depth);
        case '{': return readStruct(type, at, depth);
        default: readInteger(); break;  // c C s S i I l L q Q
        }
        return at + 1;
    }

    std::size_t readArray(std::string_view type, std::size_t at, int depth) {
        std::size_t j = at + 1;
        std::uint64_t count = 0;
        for (; type[j] >= '0' && type[j] <= '9'; ++j) {
            count = count * 10 + static_cast<std::uint64_t>(type[j] - '0');
            if (count > kMaxArrayCount) fail();
        }
        const std::size_t element = j;
        const std::size_t end = typeEnd(type, element, depth + 1);
        if (end == element + 1 && (type[element] == 'c' || type[element] == 'C')) {
            take(static_cast<std::size_t>(count));  // bytes are written raw
            return end + 1;
        }
        for (std::uint64_t k = 0; k < count; ++k) {
            const std::size_t before = pos_;
            readValue(type, element, depth + 1);
            // An element that takes no bytes (empty structures, arrays of
            // none) takes none every time: nothing further to read.
            if (pos_ == before) break;
        }
        return end + 1;
    }

    std::size_t readStruct(std::string_view type, std::size_t at, int depth) {
        std::size_t j = type.find('=', at + 1) + 1;
        while (type[j] != '}') j = readValue(type, j, depth + 1);
        return j + 1;
    }

    void spend() {
        if (++work_ > budget_) fail();
    }

    // --- Header ---

    // The streamer version, the signature as a counted string (outside both
    // tables) and the system version, which is not needed.
    void readHeader() {
        if (readInteger() != kStreamerVersion) fail();
        if (take(readLength()) != kLittleEndianSignature) fail();
        readInteger();
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::vector<std::string_view> strings_;  // the shared-string table
    std::vector<Entry> objects_;             // the object table: objects, classes, C strings
    struct CheckedType {
        std::size_t length;
        int depth;
    };
    std::unordered_map<const char*, CheckedType> checkedTypes_;  // by where the type string lies in the stream
    std::size_t work_ = 0;
    std::size_t budget_;
};

}  // namespace

std::optional<std::string> readText(std::span<const std::uint8_t> bytes) {
    try {
        return Reader(bytes).rootText();
    } catch (const Malformed&) {
        return std::nullopt;
    }
}

}  // namespace saylark::TypedStreamReader
