// The archive reader on streams written here: the parts of the format the
// real samples do not show, the streams it must refuse, and nesting limits.

#include "SaylarkCore/messages/TypedStreamReader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace saylark {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes typedstream bytes the way the archiver does: shared strings and
// classes are written in full once and referred to by number afterwards.
class Writer {
public:
    // The header is 4, the length 11, the eleven letters of "streamtyped", then 1000 as a 16-bit
    // integer (81 E8 03). Cases that need a different header pass false and write their own bytes.
    explicit Writer(bool withHeader = true) {
        if (withHeader) raw("\x04\x0bstreamtyped\x81\xe8\x03");
    }

    // The view may hold NUL bytes, but then the argument must be a std::string built with an
    // explicit length, because a plain literal ends at its first NUL.
    Writer& raw(std::string_view bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Writer& byte(std::uint8_t b) {
        bytes_.push_back(b);
        return *this;
    }

    // An integer in its shortest form.
    Writer& integer(std::int64_t v) {
        // One byte holds -110 to 127, because 0x80 to 0x91 (-128 to -111 as signed bytes) are kept
        // apart for tags and prefixes such as 0x81 and 0x84. So 127 is 7F, 255 becomes 81 FF 00,
        // and 40000, being above the signed 16-bit range, becomes 82 40 9C 00 00.
        if (v >= -110 && v <= 127) return byte(static_cast<std::uint8_t>(v));
        if (v >= -32768 && v <= 32767) return byte(0x81).le(static_cast<std::uint32_t>(v), 2);
        return byte(0x82).le(static_cast<std::uint32_t>(v), 4);
    }
    // Writes the low width bytes, least significant first and without a prefix. Calling it
    // directly lets a test use a wider form than integer() would choose.
    Writer& le(std::uint32_t v, int width) {
        for (int i = 0; i < width; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // Table numbers are shifted by -110 so that the first 110 entries fall on the negative
    // one-byte values: 0 is 0x92, 109 is 0xFF, 110 is 0x00, and 238 is the first to need the
    // 16-bit form, 81 80 00.
    Writer& reference(std::size_t index) { return integer(static_cast<std::int64_t>(index) - 110); }

    // A shared string: new the first time, a reference afterwards.
    Writer& shared(const std::string& s) {
        // Type strings, class names and the characters of C strings share this one table, so a "q"
        // first written as a C string is only referred to when it is then used as a type.
        if (auto it = strings_.find(s); it != strings_.end()) return reference(it->second);
        strings_[s] = stringCount_++;
        return byte(0x84).integer(static_cast<std::int64_t>(s.size())).raw(s);
    }
    // A new shared string even when the same text is in the table already.
    Writer& newShared(const std::string& s) {
        // Uses up a number without recording it in strings_, so a later shared() still refers to
        // the copy it knows, and the test has to work out the new entry's number from
        // stringCount().
        ++stringCount_;
        return byte(0x84).integer(static_cast<std::int64_t>(s.size())).raw(s);
    }
    Writer& type(const std::string& codes) { return shared(codes); }

    // A class chain, most derived first, each class written once.
    Writer& classChain(const std::vector<std::string>& chain) {
        for (const auto& name : chain) {
            // Naming a known class stands for the rest of its chain, so writing stops here without
            // the closing nil. After a first string (object 0, NSString 1, NSObject 2), a number
            // is object 3, writes NSNumber as 4 and NSValue as 5, and then refers to 2 with the
            // byte 0x94.
            if (auto it = classes_.find(name); it != classes_.end()) return reference(it->second);
            byte(0x84).shared(name).integer(0);  // the version, which the reader does not need
            // Classes take their numbers from the same counter as objects, so a reference worked
            // out by hand has to count both.
            classes_[name] = objectCount_++;
        }
        // Reached only when the whole chain was new: the last class has no superclass, which is
        // written as nil.
        return byte(0x85);
    }
    // A new object of the chain's class; its data and end tag follow.
    Writer& object(const std::vector<std::string>& chain) {
        byte(0x84);
        // The object takes its number before its class does, so a first object is 0 and its class
        // 1. Cases with literal numbers such as reference(1) depend on this order.
        lastObject_ = objectCount_++;
        return classChain(chain);
    }
    // Closes the innermost open object. The balance is not checked, which lets a test leave a tag
    // out or put one where it does not belong.
    Writer& end() { return byte(0x86); }

    Writer& counted(std::string_view text) { return integer(static_cast<std::int64_t>(text.size())).raw(text); }
    Writer& string(std::string_view text, const std::vector<std::string>& chain = {"NSString", "NSObject"}) {
        return object(chain).type("+").counted(text).end();
    }
    Writer& number(std::int64_t v) {
        object({"NSNumber", "NSValue", "NSObject"}).type("*");
        // The object stores its type code as a C string and then uses the same code as the type of
        // the group that holds the value.
        cString("q");
        return type("q").integer(v).end();
    }
    Writer& cString(const std::string& chars) {
        byte(0x84);
        // A C string takes a number in the object table besides its characters' entry in the
        // string table; without this count each later object reference would be off by one.
        ++objectCount_;
        return shared(chars);
    }

    // The start of an attributed root of the text: its string object.
    Writer& attributedRoot(std::string_view text) {
        // string() closes the inner string, but the root stays open so that runs can follow, and
        // the caller writes the root's end tag.
        type("@").object({"NSMutableAttributedString", "NSAttributedString", "NSObject"});
        type("@").string(text, {"NSMutableString", "NSString", "NSObject"});
        return *this;
    }
    // A run of the length with a new dictionary of one number.
    Writer& firstRun(std::int64_t length) {
        // The group holds a dictionary number and a run length. Number 1 has not been used yet, so
        // its dictionary follows; the end tag written last closes that dictionary and leaves the
        // root open.
        type("iI").integer(1).integer(length);
        type("@").object({"NSDictionary", "NSObject"}).type("i").integer(1);
        type("@").string("__kIMMessagePartAttributeName");
        type("@").number(0);
        return end();
    }

    std::size_t stringCount() const { return stringCount_; }
    std::size_t objectCount() const { return objectCount_; }
    // The number of the object begun last, even if it is closed by now. Classes and C strings do
    // not change it.
    std::size_t lastObject() const { return lastObject_; }
    std::size_t classIndex(const std::string& name) const { return classes_.at(name); }
    Bytes bytes() const { return bytes_; }

private:
    Bytes bytes_;
    std::map<std::string, std::size_t> strings_;
    std::map<std::string, std::size_t> classes_;
    std::size_t stringCount_ = 0;
    std::size_t objectCount_ = 0;
    std::size_t lastObject_ = 0;
};

std::optional<std::string> read(const Bytes& bytes) { return TypedStreamReader::readText(bytes); }

struct Case {
    const char* name;
    Bytes bytes;
    // An empty optional means the stream must be refused, while "" means it is read and holds no
    // text.
    std::optional<std::string> text;
};

// An attributed root "hi" whose single attribute value is an object of an
// unknown class, its data written by `body` (groups, then its end tag).
template <class Body>
Bytes withAttributeValue(Body body) {
    // When body is called, the string table holds entries 0 to 10, the Blob object is number 10
    // and its class 11. Inside body, stringCount() therefore starts at 11 and lastObject() at 10.
    Writer w;
    w.attributedRoot("hi").type("iI").integer(1).integer(2);
    w.type("@").object({"NSDictionary", "NSObject"}).type("i").integer(1);
    w.type("@").string("key");
    w.type("@").object({"Blob", "NSObject"});
    // A well-formed body closes the objects it opens, because the three end tags after it belong
    // to the Blob, the dictionary and the root, in that order.
    body(w);
    w.end().end().end();
    return w.bytes();
}

TEST(TypedStreamReader, ReadsTheFormsOfTheFormat) {
    std::vector<Case> cases;
    {
        Writer w;
        w.type("@").string("plain");
        cases.push_back({"NSString root", w.bytes(), "plain"});
    }
    {
        Writer w;
        w.type("@").string("mutable", {"NSMutableString", "NSString", "NSObject"});
        cases.push_back({"NSMutableString root", w.bytes(), "mutable"});
    }
    {
        Writer w;
        w.type("@").string("", {"NSString", "NSObject"});
        cases.push_back({"empty text", w.bytes(), ""});
    }
    {
        Writer w;
        w.type("@").object({"NSAttributedString", "NSObject"}).type("@").string("ab").end();
        cases.push_back({"attributed string without runs", w.bytes(), "ab"});
    }
    {
        // Two runs; the second reuses dictionary 1, so no dictionary follows it.
        Writer w;
        w.attributedRoot("abcd").type("iI").integer(1).integer(2);
        w.type("@").object({"NSDictionary", "NSObject"}).type("i").integer(0).end();
        w.type("iI").integer(1).integer(2).end();
        cases.push_back({"dictionary number reused without a dictionary", w.bytes(), "abcd"});
    }
    {
        Writer w;
        w.type("@").object({"TextStorage", "NSMutableAttributedString", "NSAttributedString", "NSObject"});
        w.type("@").string("sub", {"CustomString", "NSString", "NSObject"}).end();
        cases.push_back({"unknown subclasses whose chains reach the text classes", w.bytes(), "sub"});
    }
    {
        Writer w;
        w.type("@").object({"NSMutableAttributedString", "NSAttributedString", "NSObject"});
        // The length 3 would fit in one byte, so this checks that a wider form than necessary is
        // accepted.
        w.type("@").object({"NSString", "NSObject"}).type("+").byte(0x81).le(3, 2).raw("abc").end();
        w.type("iI").integer(1).byte(0x82).le(3, 4).end();
        cases.push_back({"lengths in the 16- and 32-bit forms", w.bytes(), "abc"});
    }
    {
        Writer w;
        w.attributedRoot("tail").firstRun(4).end().raw(std::string("\x00\x01garbage", 9));
        cases.push_back({"bytes after the root's end are ignored", w.bytes(), "tail"});
    }
    // Attribute values of every supported type code, one group each.
    const std::vector<std::pair<const char*, std::function<void(Writer&)>>> values = {
        {"reals in the IEEE form",
         [](Writer& w) {
             // After 0x83 come the bare little-endian bytes, four for f and eight for d; 00 00 80
             // 3F is 1.0.
             w.type("fd").byte(0x83).raw(std::string("\x00\x00\x80\x3f", 4)).byte(0x83).raw(std::string(8, '\x01'));
         }},
        {"whole reals as integers", [](Writer& w) { w.type("fd").integer(2).integer(-3); }},
        {"integers of every width",
         [](Writer& w) {
             // The encoding depends on the value and not on the type code: 255 for C takes three
             // bytes, while 0 for q takes one.
             w.type("cCsSlLqQ")
                 .integer(-1)
                 .integer(255)
                 .integer(-300)
                 .integer(40000)
                 .integer(-70000)
                 .integer(70000)
                 .integer(0)
                 .byte(0x81)
                 .le(0xFFFF, 2);
         }},
        {"C strings: new, nil, reference",
         [](Writer& w) {
             w.type("*").cString("i");
             // One group with two C strings: nil, then the string written just before, whose
             // number is the last one handed out.
             w.type("**").byte(0x85).reference(w.objectCount() - 1);
         }},
        {"selector and atom", [](Writer& w) { w.type(":%").shared("length").byte(0x85); }},
        {"class values",
         [](Writer& w) {
             w.type("#").classChain({"Tint", "NSObject"});
             w.type("#").byte(0x85);
             // Tint got its number from the class value above, although no object of that class
             // was written.
             w.type("#").reference(w.classIndex("Tint"));
         }},
        {"structure", [](Writer& w) { w.type("{_NSRange=QQ}").integer(0).integer(5); }},
        {"arrays",
         [](Writer& w) {
             // Elements of i and @ keep their usual encoding, so the three integers and the two
             // nils take one byte each. Elements of C are bare bytes, which is why 84, 85 and 86
             // must pass as data there, and [0c] is followed by no data.
             w.type("[3i]").integer(1).integer(2).integer(3);
             w.type("[2@]").byte(0x85).byte(0x85);
             w.type("[4C]").raw(std::string("\x84\x85\x86\x00", 4));  // raw bytes, no tags
             w.type("[0c]");
         }},
        {"zero-width elements", [](Writer& w) { w.type("[5{empty=}]"); }},
        {"arrays of structures of arrays",
         [](Writer& w) { w.type("{pair=[2{inner=ic}]@}").integer(1).integer(2).integer(3).integer(4).byte(0x85); }},
        {"counted bytes", [](Writer& w) { w.type("+").counted("raw bytes"); }},
        {"objects, new and referred to",
         [](Writer& w) {
             w.type("@").string("nested");
             // string() has closed the object, so this reference names a finished one, unlike the
             // self-reference case below.
             w.type("@").reference(w.lastObject());
         }},
    };
    // The Blob's data is not part of the text, but the reader has to get past it to reach the end
    // tags, so a value read with the wrong width would put the rest out of step.
    for (const auto& [name, body] : values) cases.push_back({name, withAttributeValue(body), "hi"});
    cases.push_back({"an object referring to itself inside its own data",
                     withAttributeValue([](Writer& w) { w.type("@").reference(w.lastObject()); }), "hi"});
    cases.push_back({"references past entry 109 in the 0x00..0x7f and 16-bit forms", withAttributeValue([](Writer& w) {
                         // first is 11 here, so entry 161 is written as 51, the single byte 0x33,
                         // and entry 310 as 200, which needs 81 C8 00.
                         const std::size_t first = w.stringCount();
                         // Each new string serves as the type of a group, so one integer has to
                         // follow it.
                         for (int k = 0; k < 300; ++k) w.newShared("i").integer(k);
                         w.reference(first + 150).integer(7);
                         w.reference(first + 299).integer(8);
                     }),
                     "hi"});
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.bytes), c.text) << c.name;
    }
}

TEST(TypedStreamReader, GivesNothingForOtherRootsAndMalformedStreams) {
    std::vector<Case> cases;
    const auto add = [&](const char* name, const Writer& w) { cases.push_back({name, w.bytes(), std::nullopt}); };
    {
        Writer w;
        add("nil root", w.type("@").byte(0x85));
    }
    {
        Writer w;
        add("dictionary root", w.type("@").object({"NSDictionary", "NSObject"}).type("i").integer(0).end());
    }
    {
        Writer w;
        add("number root", w.type("@").number(5));
    }
    {
        Writer w(false);
        // Only the first byte differs from the header that the Writer puts out by default.
        add("streamer version 3", w.raw("\x03\x0bstreamtyped\x81\xe8\x03").type("@").string("x"));
    }
    {
        Writer w(false);
        add("big-endian signature", w.raw("\x04\x0btypedstream\x03\xe8").type("@").string("x"));
    }
    {
        Writer w(false);
        add("signature cut short", w.raw("\x04\x0bstreamtype"));
    }
    {
        Writer w;
        add("top-level type other than @", w.type("i").integer(1));
    }
    {
        Writer w;
        add("top-level type @@", w.type("@@").string("x").string("y"));
    }
    {
        Writer w;
        add("string reference into an empty table", w.reference(0));
    }
    {
        Writer w;
        // Written by hand, since classChain() cannot produce a wrong superclass: the first 0x84
        // starts object 0, the second starts class 1 with version 1, and the reference stands in
        // the superclass position. The Writer's object counter does not see these bytes, which is
        // harmless because no later call here uses it.
        w.type("@").byte(0x84).byte(0x84).shared("NSString").integer(1).reference(0);  // #0 is the object
        add("superclass reference to an object", w.type("+").counted("x").end());
    }
    {
        Writer w;
        // A reader that followed the superclasses until nil would never finish on this class.
        w.type("@").byte(0x84).byte(0x84).shared("Loop").integer(0).reference(1);  // #1 is Loop itself
        add("class chain looping into itself", w.type("+").counted("x").end());
    }
    {
        Writer w;
        // Number 1 is NSAttributedString itself, because the root took 0 and its class comes next.
        w.type("@").object({"NSAttributedString", "NSObject"}).type("@").reference(1).end();
        add("string reference to a class", w);
    }
    cases.push_back({"object reference to a class",
                     withAttributeValue([](Writer& w) { w.type("@").reference(w.classIndex("Blob")); }), std::nullopt});
    // Number 0 is the attributed root, which is still open at this point.
    cases.push_back({"C-string reference to an object", withAttributeValue([](Writer& w) { w.type("*").reference(0); }),
                     std::nullopt});
    {
        Writer w;
        w.type("@").object({"NSAttributedString", "NSObject"}).type("iI").integer(1).integer(1).end();
        add("attributed string not starting with its string", w);
    }
    {
        Writer w;
        add("attributed string with a nil string",
            w.type("@").object({"NSAttributedString", "NSObject"}).type("@").byte(0x85).end());
    }
    {
        Writer w;
        w.type("@").object({"NSAttributedString", "NSObject"}).type("@");
        add("attributed string whose string is a number", w.number(1).end());
    }
    {
        Writer w;
        w.type("@").object({"NSAttributedString", "NSObject"}).type("@");
        // One name is enough for the chain because the class is in the table already. The end tag
        // here closes the inner object, and the one passed to add() closes the root.
        w.object({"NSAttributedString"}).type("@").string("x").end();
        add("attributed string whose string is attributed", w.end());
    }
    {
        Writer w;
        add("string starting with another group",
            w.type("@").object({"NSString", "NSObject"}).type("i").integer(1).end());
    }
    {
        Writer w;
        // C0 AF is an overlong form of "/", which UTF-8 forbids.
        add("text that is not UTF-8", w.type("@").string("\xC0\xAF"));
    }
    {
        Writer w;
        add("object with a nil class", w.type("@").byte(0x84).byte(0x85).end());
    }
    {
        Writer w;
        add("end tag where the root must be", w.type("@").end());
    }
    {
        Writer w;
        w.type("@").object({"NSString", "NSObject"}).type("+").counted("x");
        add("root without its end tag", w);
    }
    {
        Writer w;
        // The length claims 2147483647 bytes where only the x and the end tag are left.
        w.type("@").object({"NSString", "NSObject"}).type("+").byte(0x82).le(0x7FFFFFFF, 4).raw("x");
        add("text length past the end", w.end());
    }
    {
        Writer w;
        // The 16-bit form is signed, so the bytes 00 80 mean -32768.
        w.type("@").object({"NSString", "NSObject"}).type("+").byte(0x81).le(0x8000, 2).raw("x");
        add("negative text length", w.end());
    }
    {
        Writer w;
        add("shared string length past the end", w.byte(0x84).byte(0x82).le(0x7FFFFFFF, 4).raw("@"));
    }
    {
        Writer w;
        // 0x84 is the tag for something new, and 0x80 in the next case introduces nothing. As
        // signed bytes they would be -124 and -128, values that integer() writes in the 16-bit
        // form.
        add("a tag byte as an integer", w.type("@").object({"NSString", "NSObject"}).type("+").byte(0x84).end());
    }
    {
        Writer w;
        add("an unused integer prefix", w.type("@").object({"NSString", "NSObject"}).type("+").byte(0x80).end());
    }
    // The same bytes follow each of these types: 0x83 and eight zeros. For the last entry they are
    // the point, since the code i is valid but 0x83 introduces a real.
    const std::vector<std::pair<const char*, std::string>> badTypes = {
        {"unknown type code v", "v"},
        {"pointer type", "^i"},
        {"structure without '='", "{_NSRange}"},
        {"structure not closed", "{_NSRange=QQ"},
        {"array without a count", "[c]"},
        {"array not closed", "[3i"},
        {"array without an element type", "[3]"},
        {"array count beyond 32 bits", "[99999999999c]"},
        {"real prefix for an integer code", "i"},
    };
    for (const auto& [name, codes] : badTypes) {
        // codes is captured through an initializer because a structured binding cannot be captured
        // directly before C++20. The reference stays valid, as withAttributeValue() calls the
        // lambda before it returns.
        cases.push_back({name, withAttributeValue([&codes = codes](Writer& w) {
                             w.type(codes).byte(0x83).raw(std::string(8, '\0'));
                         }),
                         std::nullopt});
    }
    // Five bytes follow the type, the two letters and three end tags, against a count of
    // 2147483647.
    cases.push_back({"array longer than the stream",
                     withAttributeValue([](Writer& w) { w.type("[2147483647c]").raw("ab"); }), std::nullopt});
    cases.push_back({"array of integers longer than the stream",
                     withAttributeValue([](Writer& w) { w.type("[2147483647i]").raw("ab"); }), std::nullopt});
    // This writes 84 00, a new string of length 0, which is a different case from the nil below.
    cases.push_back({"empty type string", withAttributeValue([](Writer& w) { w.type(""); }), std::nullopt});
    cases.push_back({"nil type string", withAttributeValue([](Writer& w) { w.byte(0x85); }), std::nullopt});
    cases.push_back(
        {"end tag in a C-string position", withAttributeValue([](Writer& w) { w.type("*").end(); }), std::nullopt});
    cases.push_back(
        {"end tag in a class position", withAttributeValue([](Writer& w) { w.type("#").end(); }), std::nullopt});
    // Entries are numbered from 0, so stringCount() is the first number not yet in use.
    cases.push_back({"reference to a string not yet written",
                     withAttributeValue([](Writer& w) { w.reference(w.stringCount()).integer(0); }), std::nullopt});
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.bytes), c.text) << c.name;
    }
}

// An attributed root whose attribute value nests `depth` objects in each other.
Bytes nestedObjects(int depth) {
    // The first loop opens each Blob inside the one before, and the second closes them from the
    // innermost out. The class is already known, so a level costs four bytes: the type, the object
    // tag, the class reference and the end tag.
    return withAttributeValue([depth](Writer& w) {
        for (int k = 0; k < depth; ++k) w.type("@").object({"Blob", "NSObject"});
        for (int k = 0; k < depth; ++k) w.end();
    });
}

// The same with the nesting in the type string: [1[1[1...i]]].
Bytes nestedArrayType(int depth) {
    // Each level is an array of one element, so a single integer is the whole value whatever the
    // depth.
    std::string codes;
    for (int k = 0; k < depth; ++k) codes += "[1";
    codes += "i";
    codes += std::string(static_cast<std::size_t>(depth), ']');
    return withAttributeValue([&codes](Writer& w) { w.type(codes).integer(9); });
}

TEST(TypedStreamReader, BoundsNestingWithoutRefusingRealDepths) {
    // The root, its dictionary and the key already take three levels.
    EXPECT_EQ(read(nestedObjects(50)), "hi");
    // Together with the case above this places the limit between 50 and 200 added objects and
    // leaves its exact value open.
    EXPECT_EQ(read(nestedObjects(200)), std::nullopt);
    // At this depth a reader that recursed without a limit could run out of stack instead of
    // returning nothing.
    EXPECT_EQ(read(nestedObjects(100000)), std::nullopt);
    EXPECT_EQ(read(nestedArrayType(20)), "hi");
    EXPECT_EQ(read(nestedArrayType(100000)), std::nullopt);
}

// Bodies whose reading would take time growing with the square of their
// length are refused; bodies as long but of ordinary work are read.
TEST(TypedStreamReader, BoundsItsWorkByTheBodysLength) {
    // The empty structures make a type string of 12000 characters. Both refused bodies have it
    // walked 3000 times, about 9 million structures in all, from fewer than 20000 bytes.
    const std::size_t n = 3000;
    std::string emptyStructs;
    for (std::size_t i = 0; i < n; ++i) emptyStructs += "{e=}";
    // An array of n structures of one byte and n empty structures each: the
    // type is walked again for every element.
    const Bytes quadratic = withAttributeValue(
        [&](Writer& w) { w.type("[" + std::to_string(n) + "{s=c" + emptyStructs + "}]").raw(std::string(n, 'x')); });
    // A long type string named by many groups of one byte each.
    const Bytes shared = withAttributeValue([&](Writer& w) {
        // The type is written in full once; after that a group is a one-byte reference and the
        // letter x, which reads as the integer 120.
        for (std::size_t i = 0; i < n; ++i) w.type("{s=c" + emptyStructs + "}").byte('x');
    });
    // As many bytes of plain values.
    const Bytes ordinary = withAttributeValue([&](Writer& w) {
        // This comes to about 21000 bytes, 12000 integers and 3000 groups of three bytes. It is
        // longer than either refused body, so length alone cannot be what gets those refused.
        w.type("[" + std::to_string(4 * n) + "i]");
        for (std::size_t i = 0; i < 4 * n; ++i) w.integer(7);
        for (std::size_t i = 0; i < n; ++i) w.type("{r=ii}").integer(1).integer(2);
    });
    EXPECT_EQ(read(quadratic), std::nullopt);
    EXPECT_EQ(read(shared), std::nullopt);
    EXPECT_EQ(read(ordinary), "hi");
}

}  // namespace
}  // namespace saylark
