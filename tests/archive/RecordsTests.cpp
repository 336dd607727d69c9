/*
 * Checks the archive's record types and the checker that judges a whole archive. The record tests
 * build small values with designated initializers, leave the other fields at their defaults, and
 * look at initials, raw values, flags, derived values, equality and hashes. The checker tests all
 * start from validArchive(), which must pass unharmed. Each damage is then applied to a fresh
 * copy, and the checker has to report something. Those rows do not ask which violation was
 * reported, so they mean something only while the undamaged archive stays valid.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "SaylarkCore/archive/Records.hpp"

namespace saylark {
namespace {

// The name is split at spaces, empty pieces are dropped, and the first two words that start with a
// letter each give one upper-cased character. So "123 Main Street" skips 123 and gives MS, and
// "anna maria lopez" gives AM, not AL. A name that yields no letter at all falls back to "#".
TEST(Records, Initials) {
    struct Row {
        const char* name;
        const char* initials;
    };
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // without the break, the D after \x89 and the a after \x9F would be read as part of the
    // escape.
    const Row rows[] = {
        {"", "#"},
        {"   ", "#"},
        {"anna", "A"},
        {"anna maria lopez", "AM"},
        {"  anna    lopez  ", "AL"},
        {"123 Main Street", "MS"},
        {"Dr. who", "DW"},
        {"\xC3\xA9lodie durand",
         "\xC3\x89"
         "D"},                                 // élodie durand -> ÉD
        {"\xF0\x9F\x98\x80", "#"},             // a single emoji
        {"anna\tlopez", "A"},                  // a tab does not separate
        {"e\xCC\x81mile zola", "E\xCC\x81Z"},  // a combining accent stays with its letter
        {"\xC3\x9F"
         "ara",
         "SS"},                    // full case mapping: ß -> SS
        {"istanbul izmir", "II"},  // root locale, not Turkish
    };
    for (const auto& row : rows) EXPECT_EQ(Participant::initialsOf(row.name), row.initials) << row.name;
}

// Raw values match exactly, case included. This is stricter than serviceFromName, which accepts
// "sms" where fromRawValue gives nothing.
TEST(Records, EnumerationsByExactRawValue) {
    EXPECT_EQ(fromRawValue<Service>("SMS"), Service::sms);
    EXPECT_EQ(fromRawValue<Service>("sms"), std::nullopt);
    EXPECT_EQ(fromRawValue<Service>("iMessage"), Service::iMessage);
    EXPECT_EQ(fromRawValue<PlaceSource>("sharedLocation"), PlaceSource::sharedLocation);
    EXPECT_EQ(fromRawValue<SourceKind>("testData"), SourceKind::testData);
    EXPECT_EQ(fromRawValue<ReactionKind>("Love"), std::nullopt);
    EXPECT_EQ(rawValue(Service::rcs), "RCS");
    EXPECT_EQ(rawValue(AttachmentKind::pdf), "pdf");
    // Being constexpr, this line also requires that the list of cases can be built at compile
    // time. The checks after it fix the number of services and the places of the first and the
    // last.
    constexpr auto services = allCases<Service>();
    EXPECT_EQ(services.size(), 4u);
    EXPECT_EQ(services[0], Service::iMessage);
    EXPECT_EQ(services[3], Service::other);
    // Going to the raw value and back must return the same case, which fails if two cases share a
    // raw value or one is absent from the lookup.
    for (auto kind : allCases<AttachmentKind>()) EXPECT_EQ(fromRawValue<AttachmentKind>(rawValue(kind)), kind);
    for (auto kind : allCases<ReactionKind>()) EXPECT_EQ(fromRawValue<ReactionKind>(rawValue(kind)), kind);
}

// The flags are single bits that combine by addition: 5 is 1 + 4, which holds link and date, and
// money with question is 16 + 32 = 48, leaving 32 once money is removed. The intersection of 3 and
// 6 keeps the one bit they share, 2.
TEST(Records, MessageFlagsKeepEveryBit) {
    EXPECT_TRUE(MessageFlags(0).empty());
    const MessageFlags five(5);
    EXPECT_TRUE(five.contains(MessageFlags::link));
    EXPECT_TRUE(five.contains(MessageFlags::date));
    EXPECT_FALSE(five.contains(MessageFlags::address));
    // A bit without a name has to survive construction. If it were masked away, this value would
    // be empty and equal to the default flags.
    const MessageFlags unnamed(128);
    EXPECT_FALSE(unnamed.empty());
    EXPECT_NE(unnamed, MessageFlags());
    EXPECT_EQ(unnamed.rawValue, 128);
    MessageFlags f{MessageFlags::money, MessageFlags::question};
    EXPECT_EQ(f.rawValue, 48);
    f.remove(MessageFlags::money);
    EXPECT_EQ(f, MessageFlags(32));
    EXPECT_EQ((MessageFlags(3) & MessageFlags(6)).rawValue, 2);
}

// The answer has three states: true for 1000 and the codes from 2000, false for the codes from
// 3000, and no value for the rest. An empty optional does not equal false, so the second loop
// cannot pass on unrecognised codes.
TEST(Records, ReactionChange) {
    for (std::int64_t code : {1000, 2000, 2003, 2007}) EXPECT_EQ(reactionChange(code), true) << code;
    for (std::int64_t code : {3000, 3005, 3007}) EXPECT_EQ(reactionChange(code), false) << code;
    for (std::int64_t code : {0, 999, 1001, 2008, 3008, 4000, -2000})
        EXPECT_EQ(reactionChange(code), std::nullopt) << code;
}

TEST(Records, DerivedValues) {
    ThreadArchive a;
    EXPECT_EQ(a.format, 1);
    EXPECT_FALSE(a.firstDate());
    EXPECT_FALSE(a.lastDate());
    a.messages.push_back(Message{.id = 0, .date = Date{5}});
    EXPECT_EQ(a.firstDate(), Date{5});
    EXPECT_EQ(a.lastDate(), Date{5});
    // Both ends of a session are included, so the count is last - first + 1, and 3 to 3 holds one
    // message.
    EXPECT_EQ((Session{.first = 3, .last = 3}).messageCount(), 1);
    EXPECT_FALSE((Place{.latitude = 1.0}).hasCoordinate());
    // Zero is a real longitude. The test is whether both values are present, not whether they
    // differ from zero.
    EXPECT_TRUE((Place{.latitude = 1.0, .longitude = 0.0}).hasCoordinate());
}

TEST(Records, ValueEqualityAndHash) {
    Message a{.id = 1, .text = "hi"};
    Message b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Message>{}(a), std::hash<Message>{}(b));
    b.flags = MessageFlags(MessageFlags::question);
    EXPECT_NE(a, b);

    // Negative zero equals zero, and hashes alike.
    const Place pz{.latitude = 0.0, .longitude = -0.0, .source = PlaceSource::photo};
    const Place nz{.latitude = -0.0, .longitude = 0.0, .source = PlaceSource::photo};
    EXPECT_EQ(pz, nz);
    EXPECT_EQ(std::hash<Place>{}(pz), std::hash<Place>{}(nz));
    // An absent longitude is not the same as a longitude of zero.
    EXPECT_NE(pz, (Place{.latitude = 0.0, .source = PlaceSource::photo}));

    // Topics are the same navigation destination only when every field is equal.
    const Topic t1{.id = 2, .title = "Trips"};
    const Topic t2{.id = 2, .title = "Travel"};
    EXPECT_NE(t1, t2);
    // The repeated t1 is dropped as a duplicate, while t2 stays although it has the same id.
    std::unordered_set<Topic> set{t1, t2, t1};
    EXPECT_EQ(set.size(), 2u);

    const ExtractionReport r1;
    ExtractionReport r2;
    // The default seconds must compare equal to negative zero, and the hash has to treat both
    // zeros alike, since equal values with different hashes break unordered containers.
    r2.seconds = -0.0;
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(std::hash<ExtractionReport>{}(r1), std::hash<ExtractionReport>{}(r2));
}

// A small valid archive: four messages in two sessions, one topic, one area.
ThreadArchive validArchive() {
    ThreadArchive a;
    // The dates run 0, 100, 200, 300, and the messages split two and two between the sessions. The
    // session bounds and dates below must agree with these numbers.
    for (int i = 0; i < 4; ++i)
        a.messages.push_back(Message{.id = i, .date = Date{100.0 * i}, .session = i < 2 ? 0 : 1});
    a.messages[3].replyTo = 1;
    a.sessions = {Session{.id = 0, .first = 0, .last = 1, .start = Date{0}, .end = Date{100}, .headline = 1},
                  Session{.id = 1, .first = 2, .last = 3, .start = Date{200}, .end = Date{300}}};
    // A topic's count is the sum over its sessions: 2 + 2 = 4 here, and 2 for the area that holds
    // only the second session.
    a.topics = {Topic{.id = 0, .sessions = {0, 1}, .messageCount = 4}};
    a.categories = {Topic{.id = 0, .sessions = {1}, .messageCount = 2}};
    return a;
}

TEST(ArchiveCheck, ValidArchiveHoldsEveryInvariant) {
    EXPECT_EQ(ArchiveCheck::firstViolation(validArchive()), std::nullopt);
}

TEST(ArchiveCheck, EachBrokenInvariantIsFound) {
    struct Row {
        const char* what;
        void (*damage)(ThreadArchive&);
    };
    const Row rows[] = {
        {"no messages", [](ThreadArchive& a) { a.messages.clear(); }},
        {"message id", [](ThreadArchive& a) { a.messages[2].id = 7; }},
        {"date order",
         [](ThreadArchive& a) {
             // Message 1 moves to 150 and message 2 to 120, which puts them out of order. The
             // session dates move along with them, so the order of the messages is the only rule
             // broken.
             a.messages[1].date = Date{150};
             a.sessions[0].end = Date{150};
             a.messages[2].date = Date{120};
             a.sessions[1].start = Date{120};
         }},
        {"reply out of range", [](ThreadArchive& a) { a.messages[0].replyTo = 4; }},
        {"negative reply", [](ThreadArchive& a) { a.messages[0].replyTo = -1; }},
        {"session id", [](ThreadArchive& a) { a.sessions[1].id = 0; }},
        {"gap between sessions", [](ThreadArchive& a) { a.sessions[1].first = 3; }},
        {"sessions end early",
         [](ThreadArchive& a) {
             // Message 3 is left outside every session. The end date follows message 2, at 200, so
             // that the date rule still holds.
             a.sessions[1].last = 2;
             a.sessions[1].end = Date{200};
         }},
        {"session past the end", [](ThreadArchive& a) { a.sessions[1].last = 9; }},
        {"session dates", [](ThreadArchive& a) { a.sessions[0].start = Date{1}; }},
        {"message session", [](ThreadArchive& a) { a.messages[1].session = 1; }},
        {"headline", [](ThreadArchive& a) { a.sessions[0].headline = 99; }},
        {"session topic", [](ThreadArchive& a) { a.sessions[0].topic = 1; }},
        {"topic id", [](ThreadArchive& a) { a.topics[0].id = 1; }},
        {"topic session", [](ThreadArchive& a) { a.topics[0].sessions.push_back(2); }},
        {"topic count", [](ThreadArchive& a) { a.topics[0].messageCount = 3; }},
        {"area count", [](ThreadArchive& a) { a.categories[0].messageCount = 1; }},
    };
    for (const auto& row : rows) {
        // A new copy for each row keeps the damage of one row from hiding a miss in the next.
        ThreadArchive a = validArchive();
        row.damage(a);
        EXPECT_TRUE(ArchiveCheck::firstViolation(a).has_value()) << row.what;
    }
}

// With no topics, index 0 points at nothing, yet it is accepted as the value of a session that has
// no topic. The "session topic" row above shows that an index of 1 is refused when there is one
// topic.
TEST(ArchiveCheck, SessionTopicMayBeZeroWithoutTopics) {
    ThreadArchive a = validArchive();
    a.topics.clear();
    EXPECT_EQ(ArchiveCheck::firstViolation(a), std::nullopt);
}

}  // namespace
}  // namespace saylark
