/*
 * Checks how a conversation archive is written to JSON and read back: which keys, values and
 * spellings are accepted, what a rejection must report, and what the written bytes look like.
 * Reading tests largely start from one hand-written document, change a single value through a JSON
 * pointer or a text replacement, and decode the result. Writing tests go the other way, from a
 * built archive through encode to the raw text or a RapidJSON tree. Further tests compare routes
 * that must agree: reading in runs against reading whole, and one long encoding against
 * single-message and streamed ones. The tests share just constants and stateless helpers, so their
 * order is free.
 */
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/writer.h>

#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/archive/ArchiveJSONRuns.hpp"
#include "support/ArchiveSamples.hpp"

namespace saylark {
namespace {

using test::firstDifference;
using test::sampleArchive;

// Both conversions copy by length, so a NUL inside the text travels like any other byte. The cases
// with an embedded NUL depend on that.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }
std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The byte buffer is gone once this returns, so a decoded archive must own whatever it keeps of
// its input. Without a second argument, decode is handed a null pointer for the reason.
std::optional<ThreadArchive> decodeText(std::string_view text, std::string* why = nullptr) {
    const auto bytes = bytesOf(text);
    return ArchiveJSON::decode(bytes, why);
}

// A small archive that uses every key once: message 0 holds only what is
// required, message 1 every optional key.
constexpr std::string_view kBaseDocument = R"({
  "format": 1, "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "title": "Anna", "isGroup": false,
  "participants": [{"id": "person-1", "name": "Anna Lopez", "handles": ["+15551234567"], "imageData": "AQID"}],
  "meName": "Me", "meImageData": "BAUG",
  "source": {"kind": "macMessages", "label": "Messages on this Mac", "extractedAt": 790000000.5, "chatCount": 1},
  "language": "en",
  "messages": [
    {"i": 0, "d": 700000000.25},
    {"i": 1, "g": "G-1", "d": 700000100.5, "f": true, "h": "+15551234567", "s": "SMS", "t": "hi", "j": "Re",
     "k": "media", "q": 0, "e": true, "u": true, "x": "Slam", "p": "Game", "n": 0, "l": 5,
     "w": ["https://example.com/"], "o": {"t": "1 Main Street", "s": "address"},
     "a": [{"n": "IMG.jpg", "m": "image/jpeg", "u": "public.jpeg", "b": 1234, "k": "image", "x": true,
            "p": "/tmp/IMG.jpg", "v": "p1-0.jpg", "l": {"a": 48.5, "o": -2.25, "s": "photo"}, "f": "o1-0.jpg"}],
     "r": [{"k": "emoji", "e": "x", "f": false, "h": "+15551234567", "d": 700000200}]}
  ],
  "sessions": [{"i": 0, "a": 0, "b": 1, "s": 700000000.25, "e": 700000100.5, "t": 0, "k": ["hi"], "h": 1}],
  "topics": [{"id": 0, "title": "Hello", "keywords": ["hi"], "symbol": "bubble", "sessions": [0],
              "messageCount": 2, "start": 700000000.25, "end": 700000100.5, "isEveryday": true}],
  "categories": [{"id": 0, "title": "Everyday", "keywords": [], "symbol": "house", "sessions": [0],
                  "messageCount": 2, "start": 700000000.25, "end": 700000100.5, "isEveryday": true}],
  "report": {"rowsRead": 2, "messages": 2, "fromMe": 1, "fromThem": 1, "textFromColumn": 1, "textFromBody": 0,
             "decodedByFoundation": 0, "decodedBySwift": 7, "decoderMismatches": 0, "undecodable": 0,
             "emptyNoAttachment": 1, "reactions": 1, "reactionsRemoved": 0, "reactionsUnmatched": 0,
             "otherAssociated": 0, "attachments": 1, "attachmentsMissing": 1, "systemEvents": 0,
             "duplicatesSkipped": 0, "edited": 1, "unsent": 1, "replies": 1, "sessions": 1, "topics": 1,
             "seconds": 0.75}
})";

// The base document with one value replaced (or removed, when `json` is
// empty) at a JSON pointer.
std::string edited(const std::string& pointer, const std::string& json) {
    // The result passes through RapidJSON's tree and writer, so it is compact, and a number comes
    // out in the writer's spelling rather than the one given. Tests that care about exact digits,
    // or need text RapidJSON would refuse such as 1e400, insert the marker 424242 here and swap
    // its text afterwards.
    rapidjson::Document doc;
    doc.Parse(kBaseDocument.data(), kBaseDocument.size());
    if (json.empty()) {
        // Removing a key and setting it to null are different edits: an empty string comes here,
        // while the text "null" is parsed below and stored as a JSON null.
        rapidjson::Pointer(pointer.c_str()).Erase(doc);
    } else {
        // The new value is built in the document's own allocator because Set moves it into the
        // tree instead of copying it. With an allocator of its own, its nodes would be freed at
        // the end of this block while the document still pointed to them.
        rapidjson::Document value(&doc.GetAllocator());
        value.Parse(json.c_str());
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a string.
        EXPECT_FALSE(value.HasParseError()) << json;
        // Set creates the member when the path does not exist yet, which is how the unknown-key
        // cases add /extra or /messages/0/z.
        rapidjson::Pointer(pointer.c_str()).Set(doc, value);
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    return out.GetString();
}

// Values in the base document are chosen to differ from the defaults where possible, so a key that
// was ignored shows up as a wrong field. The round trip at the end then covers the fields not
// compared one by one.
TEST(ArchiveJSON, BaseDocumentReadsEveryKey) {
    std::string why;
    auto a = decodeText(kBaseDocument, &why);
    // Fatal, since the lines below dereference the optional.
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->id.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Base64 AQID decodes to the bytes 1, 2, 3 and BAUG to 4, 5, 6, so swapping the two images
    // would be noticed.
    EXPECT_EQ(a->participants.at(0).imageData, (Bytes{1, 2, 3}));
    EXPECT_EQ(a->meImageData, (Bytes{4, 5, 6}));
    // The JSON key for this field is decodedBySwift, not the field's own name. The 7 is unique
    // among the counters, so reading a neighbouring key cannot pass.
    EXPECT_EQ(a->report.decodedByOwn, 7);
    EXPECT_EQ(a->report.seconds, 0.75);

    const Message& full = a->messages.at(1);
    EXPECT_EQ(full.service, Service::sms);
    EXPECT_EQ(full.kind, MessageKind::media);
    // The stored number is 5, that is 1 + 4: two bits set, read as link and date.
    EXPECT_EQ(full.flags, MessageFlags({MessageFlags::link, MessageFlags::date}));
    EXPECT_EQ(full.replyTo, 0);
    // This place has a label and no coordinates, while the attachment's place below has
    // coordinates and no label. Between them they show that either half may be absent as long as
    // the source is given.
    EXPECT_EQ(full.place, (Place{std::nullopt, std::nullopt, "1 Main Street", Place::Source::address}));
    const Attachment& at = full.attachments.at(0);
    EXPECT_EQ(at.bytes, 1234);
    EXPECT_TRUE(at.missing);
    EXPECT_EQ(at.place, (Place{48.5, -2.25, std::nullopt, Place::Source::photo}));
    EXPECT_EQ(at.original, "o1-0.jpg");
    EXPECT_EQ(full.reactions.at(0).date, Date::fromReference(700000200));
    EXPECT_EQ(a->sessions.at(0).headline, 1);
    // The streamed part of a gtest assertion is evaluated just when the assertion fails, so the
    // violation is dereferenced only if the invariants do not hold.
    EXPECT_TRUE(ArchiveCheck::holdsInvariants(*a)) << *ArchiveCheck::firstViolation(*a);

    // Written back and read again, the archive is the same.
    auto again = ArchiveJSON::decode(ArchiveJSON::encode(*a));
    ASSERT_TRUE(again);
    EXPECT_EQ(firstDifference(*a, *again), std::nullopt);
}

TEST(ArchiveJSON, MissingOptionalKeysTakeTheirDefaults) {
    auto a = decodeText(kBaseDocument);
    ASSERT_TRUE(a);
    // Whole messages are compared, so a default that changes in the reader but not in the record,
    // or the reverse, fails here even for a field this test does not name.
    Message expected;
    expected.id = 0;
    expected.date = Date::fromReference(700000000.25);
    expected.service = Service::iMessage;  // the stored default, not the record's
    EXPECT_EQ(a->messages.at(0), expected);
}

// One change to the base document and its expected outcome. The pointer uses array positions as
// path steps, so /messages/1/a/0/k is the kind of the first attachment of message 1. The new value
// is raw JSON text, which is why string values carry their own quotes.
struct Edit {
    // Also becomes the suffix of the gtest name, so it must be unique in the list and made of
    // letters, digits and underscores.
    const char* name;
    std::string pointer;
    std::string json;  // empty: remove the key
    bool accepted;
    // Looks at the decoded archive and runs only when decoding succeeded. Left empty where
    // acceptance or rejection is the whole expectation.
    std::function<void(const ThreadArchive&)> check = {};
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Edit.
// Without it, a failing parameter is printed as raw bytes.
void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

class ArchiveJSONEdits : public testing::TestWithParam<Edit> {};

TEST_P(ArchiveJSONEdits, AcceptOrReject) {
    const Edit& e = GetParam();
    const std::string doc = edited(e.pointer, e.json);
    std::string why;
    auto a = decodeText(doc, &why);
    // Checks both directions: a document that should be refused but is read fails just like the
    // opposite. Being fatal, it also keeps the check below from running on an unexpected result.
    ASSERT_EQ(a.has_value(), e.accepted) << doc << "\nrejected because: " << why;
    if (a && e.check) {
        e.check(*a);
    } else if (!a) {
        // A refusal without a reason is a failure too, even where the refusal itself was expected.
        EXPECT_FALSE(why.empty());
    }
}

// Both accessors return references into the archive, which must outlive them. Using at() turns a
// missing message into an exception that gtest reports as a failure, rather than undefined
// behaviour.
const Message& m0(const ThreadArchive& a) { return a.messages.at(0); }
const Message& m1(const ThreadArchive& a) { return a.messages.at(1); }

// The base document is itself accepted, so a rejection can be put down to the one edit. Names
// match exactly: SMS is read, sms is refused. Integers are judged by value: 1.0 reads as 1, 1.5 is
// refused, and 9223372036854775807 is the last number that fits while one more is refused. Setting
// message 0's number to 1.0 gives two messages the id 1 and still decodes, because the order of
// messages is not checked unless asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveJSONEdits,
    testing::Values(
        // Defaults of messages and attachments, and null read like a missing key.
        Edit{"TextNullIsEmpty", "/messages/1/t", "null", true, [](auto& a) { EXPECT_EQ(m1(a).text, ""); }},
        Edit{"TextEmptyString", "/messages/1/t", "\"\"", true, [](auto& a) { EXPECT_EQ(m1(a).text, ""); }},
        Edit{"ServiceMissingIsIMessage", "/messages/1/s", "", true,
             [](auto& a) { EXPECT_EQ(m1(a).service, Service::iMessage); }},
        Edit{"ServiceNullIsIMessage", "/messages/1/s", "null", true,
             [](auto& a) { EXPECT_EQ(m1(a).service, Service::iMessage); }},
        Edit{"ServiceLowerCase", "/messages/1/s", "\"sms\"", false},
        Edit{"ServiceUnknown", "/messages/1/s", "\"Fax\"", false},
        Edit{"ServiceNotAString", "/messages/1/s", "1", false}, Edit{"KindUnknown", "/messages/1/k", "\"video\"", false},
        Edit{"AttachmentKindMissingIsOther", "/messages/1/a/0/k", "", true,
             [](auto& a) { EXPECT_EQ(m1(a).attachments.at(0).kind, AttachmentKind::other); }},
        Edit{"AttachmentKindUnknown", "/messages/1/a/0/k", "\"Image\"", false},
        Edit{"AttachmentWithoutName", "/messages/1/a/0/n", "", false},
        Edit{"AttachmentBytesMissingIsZero", "/messages/1/a/0/b", "", true,
             [](auto& a) { EXPECT_EQ(m1(a).attachments.at(0).bytes, 0); }},
        Edit{"DateMissing", "/messages/0/d", "", false}, Edit{"DateNull", "/messages/0/d", "null", false},
        Edit{"DateAsString", "/messages/0/d", "\"700000000\"", false},
        Edit{"DateBefore2001", "/messages/0/d", "-31536000.125", true,
             [](auto& a) { EXPECT_EQ(m0(a).date.secondsSinceReferenceDate, -31536000.125); }},
        Edit{"DateInteger", "/messages/0/d", "700000000", true,
             [](auto& a) { EXPECT_EQ(m0(a).date.secondsSinceReferenceDate, 700000000.0); }},
        Edit{"FromMeNotABoolean", "/messages/1/f", "1", false},
        Edit{"ReactionWithoutFromMe", "/messages/1/r/0/f", "", false},
        Edit{"ReactionWithoutKind", "/messages/1/r/0/k", "", false},
        Edit{"PlaceWithoutSource", "/messages/1/o/s", "", false},
        Edit{"PlaceSourceUnknown", "/messages/1/o/s", "\"gps\"", false},
        Edit{"PlaceNotAnObject", "/messages/1/o", "[]", false},
        Edit{"PlaceNullIsAbsent", "/messages/1/o", "null", true, [](auto& a) { EXPECT_FALSE(m1(a).place); }},
        Edit{"SessionWithoutKeywords", "/sessions/0/k", "", false},
        Edit{"SessionWithoutHeadline", "/sessions/0/h", "", true,
             [](auto& a) { EXPECT_FALSE(a.sessions.at(0).headline); }},
        Edit{"CategoryWithoutKeywords", "/categories/0/keywords", "", false},
        Edit{"TopicWithoutIsEveryday", "/topics/0/isEveryday", "", false}, Edit{"ReportMissing", "/report", "", false},
        Edit{"ReportWithoutSwiftCounter", "/report/decodedBySwift", "", false},
        Edit{"SourceWithoutChatCount", "/source/chatCount", "", false},
        Edit{"SourceKindUnknown", "/source/kind", "\"cloud\"", false},
        Edit{"LanguageAndImageMissing", "/language", "", true, [](auto& a) { EXPECT_FALSE(a.language); }},
        Edit{"LanguageNotAString", "/language", "5", false},
        Edit{"MeImageNull", "/meImageData", "null", true, [](auto& a) { EXPECT_FALSE(a.meImageData); }},
        Edit{"ParticipantWithoutHandles", "/participants/0/handles", "", false},
        Edit{"MessagesNull", "/messages", "null", false}, Edit{"MessagesNotAList", "/messages", "{}", false},
        Edit{"MessageNotAnObject", "/messages/0", "7", false},
        Edit{"LinkListWithNull", "/messages/1/w", "[\"a\", null]", false},
        // Format is kept and never compared.
        Edit{"FormatZero", "/format", "0", true, [](auto& a) { EXPECT_EQ(a.format, 0); }},
        Edit{"FormatNinetyNine", "/format", "99", true, [](auto& a) { EXPECT_EQ(a.format, 99); }},
        Edit{"FormatAsString", "/format", "\"1\"", false}, Edit{"FormatMissing", "/format", "", false},
        // Integers: integral numbers in any notation, within 64 bits.
        Edit{"IntegerWrittenAsDouble", "/messages/0/i", "1.0", true, [](auto& a) { EXPECT_EQ(m0(a).id, 1); }},
        Edit{"IntegerWithExponent", "/report/rowsRead", "2e3", true, [](auto& a) { EXPECT_EQ(a.report.rowsRead, 2000); }},
        Edit{"IntegerFractional", "/messages/0/i", "1.5", false},
        Edit{"IntegerLargest", "/report/rowsRead", "9223372036854775807", true,
             [](auto& a) { EXPECT_EQ(a.report.rowsRead, std::numeric_limits<std::int64_t>::max()); }},
        Edit{"IntegerSmallest", "/report/rowsRead", "-9223372036854775808", true,
             [](auto& a) { EXPECT_EQ(a.report.rowsRead, std::numeric_limits<std::int64_t>::min()); }},
        Edit{"IntegerJustTooLarge", "/report/rowsRead", "9223372036854775808", false},
        Edit{"IntegerTooLargeAsDouble", "/report/rowsRead", "9.3e18", false},
        Edit{"IntegerAsBoolean", "/messages/0/i", "true", false},
        Edit{"SessionListWithFraction", "/topics/0/sessions", "[0.5]", false},
        Edit{"SessionListIntegralDouble", "/topics/0/sessions", "[0.0]", true,
             [](auto& a) { EXPECT_EQ(a.topics.at(0).sessions, std::vector<std::int64_t>{0}); }},
        // Flags keep every bit.
        Edit{"FlagsDateAndQuestion", "/messages/1/l", "36", true,
             [](auto& a) {
                 // 36 is 32 + 4, and the base document's 5 is 4 + 1 and reads as link and date.
                 // The shared 4 is therefore date, which leaves 32 for question.
                 EXPECT_EQ(m1(a).flags, MessageFlags({MessageFlags::date, MessageFlags::question}));
             }},
        Edit{"FlagsUnnamedBit", "/messages/1/l", "128", true,
             [](auto& a) {
                 // None of the flags named in these tests is 128, so the bit must survive as a
                 // plain number both when read and when written again.
                 EXPECT_EQ(m1(a).flags.rawValue, 128);
                 EXPECT_NE(textOf(ArchiveJSON::encode(a)).find("\"l\":128"), std::string::npos);
             }},
        // UUIDs and Base64.
        Edit{"UUIDLowerCase", "/id", "\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\"", true,
             [](auto& a) { EXPECT_EQ(a.id.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"); }},
        Edit{"UUIDMalformed", "/id", "\"E621E1F8C36C495A93FC0C247A3E6E5F\"", false},
        Edit{"Base64Padded", "/meImageData", "\"AQ==\"", true, [](auto& a) { EXPECT_EQ(a.meImageData, Bytes{1}); }},
        Edit{"Base64Empty", "/meImageData", "\"\"", true, [](auto& a) { EXPECT_EQ(a.meImageData, Bytes{}); }},
        Edit{"Base64Unpadded", "/meImageData", "\"AQ\"", false},
        Edit{"Base64LineBreak", "/meImageData", "\"AQID\\nBAUG\"", false},
        Edit{"Base64Space", "/meImageData", "\"AQ ID\"", false},
        Edit{"Base64UrlAlphabet", "/meImageData", "\"-_8=\"", false},
        Edit{"Base64PaddingInside", "/meImageData", "\"AQ==AQID\"", false},
        Edit{"Base64StrayBits", "/meImageData", "\"AR==\"", false},
        Edit{"Base64NotAString", "/participants/0/imageData", "[1,2,3]", false},
        // Unknown keys, however nested, are ignored.
        Edit{"UnknownKeyInMessage", "/messages/0/z", R"({"deep": [1, {"d": null}, [[]]], "s": "sms"})", true,
             [](auto& a) { EXPECT_EQ(m0(a).service, Service::iMessage); }},
        Edit{"UnknownKeyAtTop", "/extra", "[\"x\", {\"messages\": 5}]", true,
             [](auto& a) { EXPECT_EQ(a.messages.size(), 2u); }},
        Edit{"UnknownKeyInReport", "/report/future", "3", true}),
    [](const testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

// Changes the first occurrence only, so the text searched for must not appear earlier in the
// document. The marker 424242 is used because the base document does not contain it.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos);
    // If nothing was found, replace throws std::out_of_range, so the test stops here instead of
    // going on with an unedited document.
    return text.replace(at, from.size(), to);
}

TEST(ArchiveJSON, RejectsDocumentsThatAreNotOneObject) {
    const std::string base(kBaseDocument);
    // Well-formed JSON nested 100000 levels deep, but without a single required key. It has to be
    // refused for what is missing, after getting through the nesting.
    const std::string deep = "{\"z\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Built from the base document where possible, so that the damage is the sole reason for
    // refusal. The number 1.7976931348623159e308 lies just past the point where rounding still
    // yields the largest double, and 112 sixes with exponent 307 reach about 6.7e418. In the UTF-8
    // case, C3 announces a two-byte character that 28 cannot complete. The NUL is added as a
    // string of length one, because a literal would end at it.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"array", "[]"},
        {"string", "\"archive\""},
        {"emptyObject", "{}"},
        {"truncated", base.substr(0, base.size() / 2)},
        {"trailingGarbage", base + " x"},
        {"twoDocuments", base + base},
        {"nulThenGarbage", base + std::string(1, '\0') + "x"},
        {"hugeNumber", replaced(edited("/report/rowsRead", "424242"), "424242", "1e400")},
        {"justBeyondTheLargestDouble", replaced(edited("/report/seconds", "424242"), "424242", "1.7976931348623159e308")},
        {"longNumberBeyondDoubles",
         replaced(edited("/report/seconds", "424242"), "424242", std::string(112, '6') + "E0307")},
        {"nanLiteral", replaced(edited("/report/seconds", "424242"), "424242", "NaN")},
        {"comment", "/**/" + base},
        {"invalidUtf8", replaced(edited("/title", "\"TITLE\""), "TITLE", "\xC3\x28")},
        {"deepUnknownNestingStillNeedsKeys", deep},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a reason left by the previous one cannot satisfy the check
        // below.
        std::string why;
        EXPECT_FALSE(decodeText(c.text, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(ArchiveJSON, DeeplyNestedUnknownValueIsSkipped) {
    std::string doc(kBaseDocument);
    // Position 1 is just after the opening brace, so the nested value becomes the first key and
    // its trailing comma joins it to the rest. The required keys are still there, so this document
    // must be accepted. A reader that recursed once per level would risk exhausting the stack at
    // 200000 levels.
    doc.insert(1, "\"z\":" + std::string(200000, '[') + std::string(200000, ']') + ",");
    EXPECT_TRUE(decodeText(doc));
}

// Parses an encoded document for inspection.
rapidjson::Document parsed(const std::vector<std::uint8_t>& bytes) {
    rapidjson::Document doc;
    // The length is passed because the encoded bytes have no terminating NUL. Full precision makes
    // RapidJSON round doubles correctly instead of using its faster approximate conversion.
    doc.Parse<rapidjson::kParseFullPrecisionFlag>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_FALSE(doc.HasParseError());
    return doc;
}

// RapidJSON keeps members in document order and does not merge duplicates, so comparing this list
// checks the order of the keys and that none is written twice, not just which are present.
std::vector<std::string> keysOf(const rapidjson::Value& object) {
    std::vector<std::string> keys;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) keys.emplace_back(it->name.GetString());
    return keys;
}

using Keys = std::vector<std::string>;

// Fields are first brought to their defaults, then the exact key lists are compared. What may be
// left out follows from the reader: a key whose absence is an error has to be written even when
// its value is empty or false.
TEST(ArchiveJSON, WritesOnlyTheKeysThatDifferFromTheDefaults) {
    ThreadArchive a = sampleArchive(1, 3);
    Message plain;
    plain.id = 0;
    plain.date = Date::fromReference(10);
    plain.service = Service::iMessage;
    plain.text = "hello";
    a.messages = {plain, plain};
    a.messages[1].id = 1;
    a.messages[1].fromMe = true;
    a.messages[1].attachments = {Attachment{.name = "a.bin", .kind = AttachmentKind::other}};
    // The reaction's fromMe is false and must still be written, because a reaction without that
    // key is refused. A message with fromMe false simply omits it.
    a.messages[1].reactions = {Reaction{.kind = ReactionKind::like, .fromMe = false, .date = Date::fromReference(11)}};
    a.messages[1].place = Place{.label = "1 Main Street", .source = Place::Source::address};
    a.sessions.resize(1);
    // An empty keyword list is written as an empty array, since a session without the key is
    // refused, whereas a session without a headline is fine and loses its key.
    a.sessions[0].keywords.clear();
    a.sessions[0].headline.reset();
    a.participants[0].imageData.reset();
    a.meImageData.reset();
    a.language.reset();

    const auto doc = parsed(ArchiveJSON::encode(a));
    EXPECT_EQ(keysOf(doc["messages"][0]), (Keys{"i", "g", "d", "t", "n"}));
    EXPECT_EQ(keysOf(doc["messages"][1]), (Keys{"i", "g", "d", "f", "t", "a", "r", "n", "o"}));
    EXPECT_TRUE(doc["messages"][1]["f"].GetBool());
    // The kind is written although other is also what a missing kind reads as. The byte count of
    // zero is left out.
    EXPECT_EQ(keysOf(doc["messages"][1]["a"][0]), (Keys{"n", "k"}));
    EXPECT_EQ(keysOf(doc["messages"][1]["r"][0]), (Keys{"k", "f", "d"}));
    EXPECT_FALSE(doc["messages"][1]["r"][0]["f"].GetBool());
    EXPECT_EQ(keysOf(doc["messages"][1]["o"]), (Keys{"t", "s"}));
    EXPECT_EQ(keysOf(doc["sessions"][0]), (Keys{"i", "a", "b", "s", "e", "t", "k"}));
    EXPECT_EQ(keysOf(doc["participants"][0]), (Keys{"id", "name", "handles"}));
    EXPECT_EQ(keysOf(doc), (Keys{"format", "id", "title", "isGroup", "participants", "meName", "source", "messages",
                                 "sessions", "topics", "categories", "report"}));
    // The report has no optional counters: the number of members stays the same whatever the
    // values, zeros included.
    EXPECT_EQ(doc["report"].MemberCount(), 25u);
    // The key keeps its stored name although the field is called decodedByOwn. Writing the field's
    // name would produce reports that the reader refuses, since it requires decodedBySwift.
    EXPECT_TRUE(doc["report"].HasMember("decodedBySwift"));
    EXPECT_FALSE(doc["report"].HasMember("decodedByOwn"));
    EXPECT_EQ(keysOf(doc["topics"][0]).size(), 9u);
}

TEST(ArchiveJSON, GeneratedArchivesRoundTrip) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // Sizes grow with the seed, from 150 messages to 1800, so the archives differ in length as
        // well as content.
        const ThreadArchive original = sampleArchive(seed, seed * 150);
        // Makes sure the generator's archive is valid first, so a later failure points to the
        // encoding or decoding.
        ASSERT_TRUE(ArchiveCheck::holdsInvariants(original)) << *ArchiveCheck::firstViolation(original);
        const auto bytes = ArchiveJSON::encode(original);
        // JSON escapes line breaks inside strings, so a raw one could only come from formatting
        // between values.
        EXPECT_EQ(textOf(bytes).find('\n'), std::string::npos) << "the document is compact";
        std::string why;
        auto decoded = ArchiveJSON::decode(bytes, &why);
        ASSERT_TRUE(decoded) << "seed " << seed << ": " << why;
        EXPECT_EQ(firstDifference(original, *decoded), std::nullopt) << "seed " << seed;
        // Encoding the decoded archive must give the same bytes, which also catches a difference
        // that the field comparison might not look at.
        EXPECT_EQ(ArchiveJSON::encode(*decoded), bytes) << "seed " << seed;
    }
}

// A long document is read on several cores: whatever the document, the
// answer (and the reason for a rejection) is that of reading it whole on one
// thread, including documents made to mislead the cut into runs.
struct SplitCase {
    const char* name;
    // Changes the written document in place, and may leave it invalid.
    std::function<void(std::string&)> edit;
    // Receives the number of records counted in the unedited document, so a limit can be set
    // exactly at that count or one below it.
    std::function<ArchiveJSON::Checks(std::size_t records)> checks;
};

// Replaces the first of every `every` occurrences of `from`.
void replaceAll(std::string& text, std::string_view from, std::string_view to, std::size_t every = 1) {
    // Counted from zero, so with every set to 3 the first, fourth and seventh occurrences are
    // replaced.
    std::size_t seen = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        if (seen++ % every == 0) {
            text.replace(at, from.size(), to);
            // Continues behind the inserted text. A replacement may contain the text searched for,
            // as the one that puts an unknown key before "n" does, and would otherwise be found
            // again without end.
            at += to.size();
        } else {
            at += from.size();
        }
    }
}

// Where message `id`'s object starts.
std::size_t messageAt(const std::string& text, int id) { return text.find("{\"i\":" + std::to_string(id) + ",\"g\""); }

TEST(ArchiveJSON, LongDocumentsReadInRunsAsWhole) {
    const ThreadArchive original = sampleArchive(7, {.messages = 24000, .group = true});
    const std::string written = textOf(ArchiveJSON::encode(original));
    // Guards the test itself: if the sample shrank below 5 MiB, 5242880 bytes, both readers might
    // take the same route and the comparison would prove nothing.
    ASSERT_GT(written.size(), std::size_t(5) << 20) << "long enough to be cut into runs";
    const auto all = [](std::size_t) { return ArchiveJSON::Checks{}; };
    const auto ordered = [](std::size_t) { return ArchiveJSON::Checks{.order = true}; };
    // The seam between two messages looks like },{"i": in compact text. Some edits plant that
    // pattern inside an unknown value, others break it with a space. The out-of-order edit
    // overwrites ten characters, {"i":15000, with ten others, so lengths stay equal and id 14999
    // appears twice. The NUL replaces the quote that closes the key i. Expected outcomes are not
    // stated, because the whole reader supplies them.
    const std::vector<SplitCase> cases{
        {"as written", [](std::string&) {}, ordered},
        {"as written, no order checked", [](std::string&) {}, all},
        {"unknown values holding seams",
         [](std::string& t) { replaceAll(t, ",\"n\":", ",\"z\":[{\"i\":1},{\"i\":2}],\"n\":", 3); }, ordered},
        {"space after some seams", [](std::string& t) { replaceAll(t, "},{\"i\":", "}, {\"i\":", 5); }, ordered},
        {"a bad value late in the list",
         [](std::string& t) { t.replace(t.find("\"d\":", messageAt(t, 20000)), 4, "\"d\":\"x\","); }, ordered},
        {"a message out of order", [](std::string& t) { t.replace(messageAt(t, 15000), 10, "{\"i\":14999"); }, ordered},
        {"a message out of order, no order checked",
         [](std::string& t) { t.replace(messageAt(t, 15000), 10, "{\"i\":14999"); }, all},
        {"a NUL inside the list", [](std::string& t) { t[messageAt(t, 12000) + 3] = '\0'; }, ordered},
        {"the list twice", [](std::string& t) { t.replace(t.find(",\"report\":"), 0, ",\"messages\":[]"); }, ordered},
        {"cut short inside the list", [](std::string& t) { t.resize(messageAt(t, 23000)); }, ordered},
        {"records exactly as many as allowed", [](std::string&) {},
         [](std::size_t records) { return ArchiveJSON::Checks{.order = true, .maxRecords = records}; }},
        {"one record more than allowed", [](std::string&) {},
         [](std::size_t records) { return ArchiveJSON::Checks{.order = true, .maxRecords = records - 1}; }},
    };
    ArchiveJSON::detail::Counts counts;
    // Counts the records of the unedited document with default checks. This has to come before the
    // loop, as the last two cases build their limits from the count.
    ASSERT_TRUE(ArchiveJSON::detail::decodeWhole(bytesOf(written), nullptr, {}, &counts));
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = written;
        c.edit(text);
        const auto bytes = bytesOf(text);
        const ArchiveJSON::Checks checks = c.checks(counts.records);
        std::string why, wholeWhy;
        const auto split = ArchiveJSON::decode(bytes, &why, checks);
        const auto whole = ArchiveJSON::detail::decodeWhole(bytes, &wholeWhy, checks);
        // Fatal, because the next lines dereference both results or compare both reasons, which
        // makes sense only when the two readers agree on the outcome.
        ASSERT_EQ(split.has_value(), whole.has_value()) << why << " / " << wholeWhy;
        if (split) EXPECT_EQ(firstDifference(*split, *whole), std::nullopt);
        else EXPECT_EQ(why, wholeWhy);
    }
}

TEST(ArchiveJSON, DoublesAreShortestAndExact) {
    // Includes the smallest positive double, 5e-324, the largest one, and values where fixed and
    // exponent notation compete for the shortest form. 9007199254740993.0 is already rounded to
    // 9007199254740992 when compiled, since doubles of that size are two apart.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             700000000.123456789,
                             -978307200.000001,
                             1e21,
                             1e-7,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             9007199254740993.0,
                             123456.0};
    for (double v : values) {
        ThreadArchive a = sampleArchive(2, 1);
        a.report.seconds = v;
        const std::string text = textOf(ArchiveJSON::encode(a));
        char shortest[32];
        // Without a precision, to_chars gives the shortest text that reads back as the same
        // double. It writes no terminating NUL, so the string is built from the two pointers; 32
        // characters are enough, as the longest such form takes 24.
        const auto end = std::to_chars(shortest, shortest + 32, v).ptr;
        // The closing brace keeps a longer number with the same beginning from matching, and fixes
        // seconds as the last key of the report.
        EXPECT_NE(text.find("\"seconds\":" + std::string(shortest, end) + "}"), std::string::npos) << v;
        auto back = ArchiveJSON::decode(bytesOf(text));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->report.seconds, v);
    }
    ThreadArchive a = sampleArchive(2, 1);
    a.report.seconds = -0.0;
    auto back = ArchiveJSON::decode(ArchiveJSON::encode(a));
    ASSERT_TRUE(back);
    // Negative zero equals zero in a comparison, so the sign has to be tested by itself.
    EXPECT_TRUE(std::signbit(back->report.seconds));
}

// Numbers convert to the nearest double. The conversion once counted the
// leading zero bits of 0 for a zero with a large exponent, and read beyond a
// table of powers of ten for a long number (both found by fuzzing).
TEST(ArchiveJSON, EverySpellingOfANumberReadsExactly) {
    // Zeros with huge exponents must stay zero, and 1e-400 underflows to zero instead of being
    // refused as 1e400 is. 9007199254740993 lies midway between two doubles and goes to the even
    // one, 9007199254740992. 18446744073709551616 is one more than an unsigned 64-bit integer
    // holds, so it has to be read as a double. A bare -0 is expected to come back as positive
    // zero, while -0.0E-400 keeps its sign.
    const struct {
        const char* text;
        double date;
    } dates[] = {
        {"0E106", 0.0},
        {"0e300", 0.0},
        {"-0.0E-400", -0.0},
        {"0.000e23", 0.0},
        {"-0", 0.0},
        {"0E+106", 0.0},
        {"1e-400", 0.0},
        {"700000000.25", 700000000.25},
        {"7.0000000025e8", 700000000.25},
        {"-31536000.125", -31536000.125},
        {"0.000000000000000000000000000000000000001e39", 1.0},
        {"4e-320", 4e-320},
        {"-2.5e-310", -2.5e-310},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"9007199254740993", 9007199254740992.0},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775808.0},
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
    };
    for (const auto& c : dates) {
        // The spelling is swapped into the finished text, because passing it through RapidJSON's
        // writer would normalise it.
        const auto a = decodeText(replaced(edited("/messages/0/d", "424242"), "424242", c.text));
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(m0(*a).date.secondsSinceReferenceDate, c.date) << c.text;
        // The comparison above treats 0.0 and -0.0 as equal, so the sign is checked separately.
        EXPECT_EQ(std::signbit(m0(*a).date.secondsSinceReferenceDate), std::signbit(c.date)) << c.text;
    }
    // The same kinds of zero in an integer field, where the sign no longer matters and an exponent
    // must not make the number count as fractional or too large.
    for (const char* zero : {"0", "-0", "0e300", "-0.0e-9", "0.0E+99"}) {
        const auto a = decodeText(replaced(edited("/report/rowsRead", "424242"), "424242", zero));
        ASSERT_TRUE(a) << zero;
        EXPECT_EQ(a->report.rowsRead, 0) << zero;
    }
    // Inside a value that is skipped, and as a list element.
    const std::string skipped = edited("/extra", "[424242, {\"a\": 424243}]");
    // Two markers that differ in their last digit let each number be replaced on its own, one
    // directly in the list and one in the nested object.
    EXPECT_TRUE(decodeText(replaced(replaced(skipped, "424242", "0E106"), "424243", "-0e-400")));
    const auto a = decodeText(replaced(edited("/topics/0/sessions", "[424242]"), "424242", "0e30"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->topics.at(0).sessions, std::vector<std::int64_t>{0});
}

TEST(ArchiveJSON, NonFiniteDoublesFailTheEncoding) {
    // JSON has no spelling for these three, so writing them would give a document that cannot be
    // read back.
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    // Covers doubles in different parts of the archive: the report, a latitude, a longitude inside
    // an attachment, a message date and the source's date.
    const std::function<void(ThreadArchive&, double)> places[] = {
        [](ThreadArchive& a, double v) { a.report.seconds = v; },
        [](ThreadArchive& a, double v) {
            a.messages[0].place = Place{v, 1.0, std::nullopt, Place::Source::photo};
        },
        [](ThreadArchive& a, double v) {
            a.messages[0].attachments = {Attachment{.name = "x", .place = Place{1.0, v, {}, Place::Source::photo}}};
        },
        [](ThreadArchive& a, double v) { a.messages[0].date = Date::fromReference(v); },
        [](ThreadArchive& a, double v) { a.source.extractedAt = Date::fromReference(v); },
    };
    for (double v : bad) {
        for (const auto& put : places) {
            // Built anew for each combination, so the value just put in is the only bad one.
            ThreadArchive a = sampleArchive(3, 2);
            put(a, v);
            EXPECT_THROW(ArchiveJSON::encode(a), ArchiveJSON::EncodingError) << v;
        }
    }
}

// The messages of a long list are written in runs on several processors: the
// document must be the one written a message at a time, streamed or whole.
TEST(ArchiveJSON, ALongListOfMessagesReadsAsWrittenOneByOne) {
    const ThreadArchive a = sampleArchive(6, 3500);
    // The offset 11 skips the key and colon and lands on the opening bracket; adding 1 at the end
    // keeps the closing one. Quotes inside strings are escaped in JSON, so message text cannot
    // imitate either pattern.
    const auto listOf = [](const std::string& document) {
        const auto from = document.find("\"messages\":[") + 11;
        return document.substr(from, document.find("],\"sessions\"") + 1 - from);
    };
    std::string expected = "[";
    for (const Message& m : a.messages) {
        ThreadArchive one;
        one.messages = {m};
        const std::string list = listOf(textOf(ArchiveJSON::encode(one)));
        // The list of one message loses its brackets here. The expected text starts as a lone
        // bracket, so its length exceeds 1 once a message has been added, and a comma is needed
        // from then on.
        expected += (expected.size() > 1 ? "," : "") + list.substr(1, list.size() - 2);
    }
    expected += "]";
    const std::string whole = textOf(ArchiveJSON::encode(a));
    EXPECT_EQ(listOf(whole), expected);

    ThreadArchive none = a;
    none.messages.clear();
    std::string skeleton = textOf(ArchiveJSON::encode(none));
    // The empty list takes two characters at offset 11. Putting the expected list in their place
    // must give the whole document, so the parts around the list are compared as well.
    EXPECT_EQ(skeleton.replace(skeleton.find("\"messages\":[]") + 11, 2, expected), whole);

    std::string streamed;
    std::vector<std::size_t> pieces;
    ArchiveJSON::encode(a, [&](std::span<const std::uint8_t> piece) {
        // The piece is a view, so its bytes are copied before the callback returns.
        streamed.append(piece.begin(), piece.end());
        pieces.push_back(piece.size());
    });
    EXPECT_EQ(streamed, whole);
    ASSERT_GT(pieces.size(), 2u);
    // Every piece but the last must be exactly 65536 bytes; the last takes what remains. Writing i
    // + 1 on the left avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i], 64u * 1024) << i;
}

// Two bad values sit far apart in the list, with the infinite latitude at 1500 ahead of the date
// at 4900. The error must name the earlier one, even if the part holding the later one is finished
// first.
TEST(ArchiveJSON, TheFirstBadValueOfALongListIsTheOneReported) {
    ThreadArchive a = sampleArchive(7, 5000);
    a.messages[4900].date = Date::fromReference(std::nan(""));
    a.messages[1500].place = Place{std::numeric_limits<double>::infinity(), 1.0, std::nullopt, Place::Source::photo};
    // Repeated because thread timing varies, and a dependence on which run fails first might not
    // show in a single pass.
    for (int run = 0; run < 3; ++run) {
        try {
            ArchiveJSON::encode(a);
            ADD_FAILURE() << "encoded";
        } catch (const ArchiveJSON::EncodingError& e) {
            EXPECT_NE(std::string(e.what()).find("a place's latitude"), std::string::npos) << e.what();
        }
    }
}

TEST(ArchiveJSON, IllFormedTextIsWrittenReadably) {
    ThreadArchive a = sampleArchive(4, 1);
    // C3 lacks its second byte, so it becomes one replacement character and the 28 after it stays
    // as a parenthesis. ED A0 80 would encode a surrogate, which UTF-8 forbids, and gives one
    // replacement per byte. F0 9F is a valid beginning cut short and gives a single one. The
    // reader refuses ill-formed UTF-8, so without this repair the encoder's own output could not
    // be read back.
    a.messages[0].text = "ok \xC3\x28 \xED\xA0\x80 end\xF0\x9F";
    const auto bytes = ArchiveJSON::encode(a);
    auto back = ArchiveJSON::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->messages[0].text, "ok \xEF\xBF\xBD( \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end\xEF\xBF\xBD");
}

}  // namespace
}  // namespace saylark
