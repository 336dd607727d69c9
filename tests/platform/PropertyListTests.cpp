// Property lists from outside: deep or self-referring lists are refused
// before any tree is built, in both forms; dates are read whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "SaylarkCore/platform/PropertyList.hpp"
#include "SaylarkCore/platform/PropertyListShape.hpp"

namespace saylark {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

bool reads(const Bytes& bytes) { return PropertyList::Document::read(bytes).has_value(); }

std::string xmlList(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

std::string nestedArrays(int depth, const std::string& inside = "") {
    std::string out;
    for (int i = 0; i < depth; ++i) out += "<array>";
    out += inside;
    for (int i = 0; i < depth; ++i) out += "</array>";
    return out;
}

void putBigEndian(Bytes& out, std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A binary list of the given objects (their encoded bytes, references four
// bytes wide) whose top object is the first.
Bytes binaryList(const std::vector<Bytes>& objects) {
    Bytes out = bytesOf("bplist00");
    std::vector<std::uint64_t> offsets;
    for (const Bytes& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) putBigEndian(out, offset, 4);
    out.insert(out.end(), 6, 0);
    out.push_back(4);  // offset width
    out.push_back(4);  // reference width
    putBigEndian(out, objects.size(), 8);
    putBigEndian(out, 0, 8);
    putBigEndian(out, table, 8);
    return out;
}

// An array object referring to the given objects.
Bytes arrayOf(const std::vector<std::uint32_t>& refs) {
    Bytes out;
    if (refs.size() < 15) {
        out.push_back(static_cast<std::uint8_t>(0xA0 | refs.size()));
    } else {
        out.push_back(0xAF);
        out.push_back(0x12);
        putBigEndian(out, refs.size(), 4);
    }
    for (std::uint32_t ref : refs) putBigEndian(out, ref, 4);
    return out;
}

// Arrays nested `depth` deep: object i holds object i + 1.
Bytes binaryChain(std::uint32_t depth) {
    std::vector<Bytes> objects;
    for (std::uint32_t i = 0; i + 1 < depth; ++i) objects.push_back(arrayOf({i + 1}));
    objects.push_back(arrayOf({}));
    return binaryList(objects);
}

TEST(PropertyList, XMLListsNestedDeeperThanTheCapAreNotRead) {
    const int cap = PropertyListShape::kMaxDepth;
    EXPECT_TRUE(reads(bytesOf(xmlList(nestedArrays(cap)))));
    EXPECT_FALSE(reads(bytesOf(xmlList(nestedArrays(cap + 1)))));
    // What crashed the library while it freed the tree.
    EXPECT_FALSE(reads(bytesOf(xmlList(nestedArrays(200000)))));
    EXPECT_FALSE(reads(bytesOf(xmlList("<dict><key>k</key>" + nestedArrays(cap) + "</dict>"))));

    // The forms the parser reads differently from the tags they hold: closing
    // tags in comments, instructions and character data close nothing, and
    // an empty top-level array takes in the elements after it.
    struct Case {
        const char* name;
        std::string body;
    };
    const std::string deep = nestedArrays(cap);  // one level below the outer array: one too many
    const Case tooDeep[] = {
        {"comment", "<array><!-- </array> -->" + deep + "</array>"},
        {"instruction", "<array><?pi </array> ?>" + deep + "</array>"},
        {"character data", "<array><string><![CDATA[</array>]]></string>" + deep + "</array>"},
        {"empty root", "<array/>" + nestedArrays(cap)},
        {"a space before the slash", "<array / >" + nestedArrays(cap) + "</array>"},
    };
    for (const Case& c : tooDeep) EXPECT_FALSE(reads(bytesOf(xmlList(c.body)))) << c.name;
    EXPECT_TRUE(reads(bytesOf(xmlList("<array/>" + nestedArrays(cap - 1)))));
    EXPECT_FALSE(reads(bytesOf(xmlList("<array></array></array>")))) << "a closing tag too many";
}

TEST(PropertyList, BinaryListsNestedTooDeepOrReferringInCirclesAreNotRead) {
    const auto cap = static_cast<std::uint32_t>(PropertyListShape::kMaxDepth);
    EXPECT_TRUE(reads(binaryChain(cap)));
    EXPECT_FALSE(reads(binaryChain(cap + 1)));
    EXPECT_FALSE(reads(binaryChain(100000)));

    // Each array refers twice to the next: 40 objects stand for 2^40 nodes.
    std::vector<Bytes> doubling;
    for (std::uint32_t i = 0; i < 40; ++i) doubling.push_back(arrayOf({i + 1, i + 1}));
    doubling.push_back(Bytes{0x09});  // true
    EXPECT_FALSE(reads(binaryList(doubling)));
    // Shared objects within the node limit are fine.
    EXPECT_TRUE(reads(binaryList({arrayOf({1, 1, 1}), arrayOf({2, 2}), Bytes{0x09}})));

    EXPECT_FALSE(reads(binaryList({arrayOf({1}), arrayOf({0})}))) << "a cycle";
    EXPECT_FALSE(reads(binaryList({arrayOf({0})}))) << "an array holding itself";
    EXPECT_FALSE(reads(binaryList({arrayOf({7})}))) << "a reference past the objects";
    Bytes longCount = binaryList({arrayOf(std::vector<std::uint32_t>(20, 0))});
    longCount[11] = 0xFF;  // the count claims far more references than there are bytes
    EXPECT_FALSE(reads(longCount));
}

TEST(PropertyList, ADictionaryOfADamagedOrDeepListIsNoneWhileAGoodOneReads) {
    const auto good = PropertyList::Document::read(bytesOf(
        xmlList("<dict><key>Device Name</key><string>Sam</string><key>List</key>" + nestedArrays(3) + "</dict>")));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->root()["Device Name"].string(), "Sam");
    EXPECT_FALSE(PropertyList::Document::read(bytesOf("bplist00 and then nothing useful")));

    // A string may hold a NUL (the library's copying accessor aborts on one):
    // it reads up to the NUL.
    const auto withNul = PropertyList::Document::read(binaryList({Bytes{0x53, 'a', 0, 'b'}}));
    ASSERT_TRUE(withNul);
    EXPECT_EQ(withNul->root().string(), "a");
}

TEST(PropertyList, DatesAreReadWholeInBothForms) {
    struct Case {
        const char* text;
        double seconds;  // since 2001-01-01
    };
    const Case cases[] = {
        {"2026-10-02T08:30:00Z", 812622600.0},
        {"2100-01-02T03:04:05Z", 3124235045.0},   // after 2038 and 2069
        {"1900-01-02T03:04:05Z", -3187198555.0},  // before 1933 and 1901
    };
    for (const Case& c : cases) {
        const auto xml = PropertyList::Document::read(bytesOf(xmlList(std::string("<date>") + c.text + "</date>")));
        ASSERT_TRUE(xml) << c.text;
        ASSERT_TRUE(xml->root().date()) << c.text;
        EXPECT_EQ(xml->root().date()->secondsSinceReferenceDate, c.seconds) << c.text;

        Bytes date{0x33};
        std::uint64_t bits = 0;
        std::memcpy(&bits, &c.seconds, sizeof bits);
        putBigEndian(date, bits, 8);
        const auto binary = PropertyList::Document::read(binaryList({date}));
        ASSERT_TRUE(binary) << c.text;
        EXPECT_EQ(binary->root().date(), Date{c.seconds}) << c.text;
    }
    for (double impossible : {std::nan(""), 1e300, -1e300}) {
        Bytes date{0x33};
        std::uint64_t bits = 0;
        std::memcpy(&bits, &impossible, sizeof bits);
        putBigEndian(date, bits, 8);
        const auto binary = PropertyList::Document::read(binaryList({date}));
        ASSERT_TRUE(binary);
        EXPECT_FALSE(binary->root().date()) << impossible;
    }
}

}  // namespace
}  // namespace saylark
