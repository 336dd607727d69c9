// The conversation model's derived indexes (days, rows, months, collections,
// topics of sessions, folded texts), in the UTC time zone the tests run in.
#include <gtest/gtest.h>

#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "support/ArchiveSamples.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/TextFolding.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "support/IcuScope.hpp"

namespace saylark::app {
namespace {

// 2024-01-01 00:00:00 UTC in seconds since 2001-01-01.
constexpr double kJan2024 = 725760000.0;
constexpr double kDay = 86400.0;

// Tests give ids 0, 1, 2 and so on in list order, so an id can also index the model's per-message
// lists. The text is never empty here ("m0" for id 0); a test that needs an empty one has to clear
// it.
Message message(std::int64_t id, double date, MessageKind kind = MessageKind::text) {
    Message m;
    m.id = id;
    m.date = Date{date};
    m.kind = kind;
    m.text = "m" + std::to_string(id);
    return m;
}

// The title "Original" and the name "Me" are fixed so that a test can tell whether a custom name
// from the item took their place.
ConversationModel modelOf(std::vector<Message> messages, std::vector<Topic> topics = {}, LibraryItem item = {}) {
    ThreadArchive archive;
    archive.title = "Original";
    archive.meName = "Me";
    archive.messages = std::move(messages);
    archive.topics = std::move(topics);
    // The model is a QObject and can be neither copied nor moved. Returning the new object
    // directly builds it in the caller's variable (guaranteed elision, C++17); a named local
    // returned here would not compile.
    return ConversationModel(std::move(archive), std::move(item), "/tmp");
}

// Messages 0 and 1 are only 120 seconds apart, so the split between them can come from nothing but
// midnight. The empty days from 3 to 5 January get no section: sections are numbered by the days
// that hold messages, not by the calendar.
TEST(ConversationModelIndexes, DaysRowsAndDayOfMessage) {
    // 23:59 and 00:01 are two days; three messages on a third day.
    const double late = kJan2024 + kDay - 60;
    // The system message 3 sits inside the last day, which shows that system messages count in
    // sections and rows although the month counts skip them.
    const auto model =
        modelOf({message(0, late), message(1, late + 120), message(2, kJan2024 + 5 * kDay),
                 message(3, kJan2024 + 5 * kDay + 10, MessageKind::system), message(4, kJan2024 + 5 * kDay + 20)});
    ASSERT_EQ(model.days().size(), 3u);
    EXPECT_EQ(model.days()[0], (DaySection{0, Date{kJan2024}, 0, 0}));
    EXPECT_EQ(model.days()[1], (DaySection{1, Date{kJan2024 + kDay}, 1, 1}));
    EXPECT_EQ(model.days()[2], (DaySection{2, Date{kJan2024 + 5 * kDay}, 2, 4}));
    // A row of zero or more is a message index; a negative row is the header of day -(row + 1). So
    // -1 opens day 0 and -3 opens day 2, which is followed by its messages 2, 3 and 4.
    EXPECT_EQ(model.timelineRows(), (std::vector<std::int32_t>{-1, 0, -2, 1, -3, 2, 3, 4}));
    EXPECT_EQ(model.dayOfMessage(), (std::vector<std::int32_t>{0, 1, 2, 2, 2}));
}

TEST(ConversationModelIndexes, DaysFollowTheZonesCalendarAcrossClockChanges) {
    // Every 20 minutes over four days in zones whose clocks jump at midnight
    // (Havana, Santiago) or at night (Berlin): each message's day is the
    // calendar's start of its day, and each day is one section.
    const struct {
        const char* zone;
        double from;                                 // a few hours before a clock change
    } cases[] = {{"America/Havana", 731721600.0},    // 2024-03-10
                 {"America/Santiago", 734068800.0},  // 2024-04-06
                 {"Europe/Berlin", 733539600.0}};    // 2024-03-31
    for (const auto& c : cases) {
        // The scope has to exist before the model and the calendar below are made, so that both
        // work in the case's zone; it ends with each turn of the loop.
        const saylark::test::IcuScope scope("en_US", c.zone);
        std::vector<Message> messages;
        // 72 steps of 1200 seconds make 24 hours, so the 288 messages run from two days before the
        // given time to two days after it and cover the change from both sides.
        for (int i = 0; i < 4 * 72; ++i) messages.push_back(message(i, c.from - 2 * kDay + i * 1200.0));
        const auto model = modelOf(messages);
        const CurrentCalendar calendar;
        std::vector<Date> starts;
        for (const Message& m : messages) {
            const Date start = calendar.startOfDay(m.date);
            // Dates only rise, so a new day shows as a start that differs from the last one kept.
            // The list ends with one entry for each calendar day, to compare with the number of
            // sections.
            if (starts.empty() || starts.back() != start) starts.push_back(start);
            const auto day = model.dayOfMessage()[static_cast<std::size_t>(m.id)];
            EXPECT_EQ(model.days()[static_cast<std::size_t>(day)].date, start) << c.zone << " message " << m.id;
        }
        EXPECT_EQ(model.days().size(), starts.size()) << c.zone;
    }
}

TEST(ConversationModelIndexes, MonthCountsFillTheGapsAndSkipSystemMessages) {
    // 2024 is a leap year, so 31 + 29 + 31 = 91 days lead from 1 January to 1 April.
    const double april = kJan2024 + (31 + 29 + 31) * kDay;
    const auto model = modelOf({message(0, kJan2024 + 3600), message(1, kJan2024 + 7200), message(2, april + 10),
                                message(3, april + 4 * 30 * kDay, MessageKind::system)});
    // February and March have no messages but still hold a place with count 0, so neighbouring
    // entries are neighbouring months. The range ends at the last month with a message that is not
    // a system message.
    std::vector<std::int64_t> counts;
    for (const MonthCount& m : model.monthCounts()) counts.push_back(m.count);
    EXPECT_EQ(counts, (std::vector<std::int64_t>{2, 0, 0, 1}))
        << "January to April, the system message in August left out";
    EXPECT_EQ(model.monthCounts().front().month, Date{kJan2024});
    EXPECT_EQ(model.monthCounts().back().month, Date{april});

    // System messages still make a day and rows: one header and two messages give three rows. Only
    // the month counts and the collections stay empty.
    const auto systemOnly =
        modelOf({message(0, kJan2024, MessageKind::system), message(1, kJan2024 + 9, MessageKind::system)});
    EXPECT_TRUE(systemOnly.monthCounts().empty());
    EXPECT_EQ(systemOnly.days().size(), 1u);
    EXPECT_EQ(systemOnly.timelineRows().size(), 3u);
    for (Collection c : allCollections) EXPECT_FALSE(systemOnly.hasEntry(c));

    const auto empty = modelOf({});
    EXPECT_TRUE(empty.days().empty());
    EXPECT_TRUE(empty.timelineRows().empty());
    EXPECT_TRUE(empty.folded().empty());
}

TEST(ConversationModelIndexes, MonthCountsAcrossAClockChangeAtMidnightOnTheFirst) {
    // In Asuncion October 2023 began at 01:00: the clock skipped midnight.
    const saylark::test::IcuScope scope("en_US", "America/Asuncion");
    constexpr double kSep15 = 716482800.0;  // 2023-09-15 15:00 UTC
    // The steps of 30, 61 and 91 days land on the 15th of October, November and December, far from
    // any month's edge, so only the computed month starts depend on the clock change.
    const double dates[] = {kSep15, kSep15 + 30 * kDay, kSep15 + 61 * kDay, kSep15 + 91 * kDay};
    std::vector<Message> messages;
    for (std::int64_t i = 0; i < 4; ++i) messages.push_back(message(i, dates[i]));
    const auto model = modelOf(messages);
    const CurrentCalendar calendar;
    ASSERT_EQ(model.monthCounts().size(), 4u) << "September to December";
    for (std::size_t k = 0; k < 4; ++k) {
        // October's start is 01:00 on the first here, because midnight did not exist. The expected
        // value comes from the calendar, so a month start found by adding fixed lengths of time
        // would not match.
        EXPECT_EQ(model.monthCounts()[k].month, calendar.startOfMonth(Date{dates[k]})) << k;
        EXPECT_EQ(model.monthCounts()[k].count, 1) << k;
    }
}

TEST(ConversationModelIndexes, CollectionMembership) {
    // The id is also added to the date as seconds, which keeps the messages in time order whatever
    // the change does to them.
    auto with = [](std::int64_t id, auto change) {
        Message m = message(id, kJan2024 + static_cast<double>(id));
        change(m);
        return m;
    };
    auto attachment = [](AttachmentKind kind) {
        Attachment a;
        a.kind = kind;
        a.name = "file";
        return a;
    };
    std::vector<Message> messages{
        with(0,
             [&](Message& m) {
                 m.attachments = {attachment(AttachmentKind::image)};
                 m.attachments[0].place = Place{};
             }),
        with(1, [](Message& m) { m.links = {"https://example.org"}; }),
        with(2, [](Message& m) { m.place = Place{}; }),
        with(3, [](Message& m) { m.flags = MessageFlags{MessageFlags::date | MessageFlags::money}; }),
        with(4, [](Message& m) { m.kind = MessageKind::audio; }),
        with(5, [&](Message& m) { m.attachments = {attachment(AttachmentKind::contact)}; }),
        with(6,
             [](Message& m) {
                 m.flags = MessageFlags{MessageFlags::question};
                 m.kind = MessageKind::system;
             }),
        with(7, [&](Message& m) { m.attachments = {attachment(AttachmentKind::location)}; }),
        with(8, [](Message& m) { m.flags = MessageFlags{MessageFlags::question}; }),
        with(9,
             [&](Message& m) {
                 m.attachments = {attachment(AttachmentKind::video), attachment(AttachmentKind::audio)};
             }),
    };
    const auto model = modelOf(messages);
    // Message 0 has a place only on its attachment and counts as a photo, not a place. Message 7,
    // with a location attachment, is in no collection, and the system message 6 is left out
    // despite its question flag. Messages 3 and 9 show that one message can be in two collections.
    const std::pair<Collection, std::vector<std::int64_t>> expected[] = {
        {Collection::photos, {0, 9}}, {Collection::links, {1}},     {Collection::places, {2}},
        {Collection::plans, {3}},     {Collection::money, {3}},     {Collection::voice, {4, 9}},
        {Collection::files, {5}},     {Collection::questions, {8}},
    };
    for (const auto& [collection, members] : expected)
        EXPECT_EQ(model.members(collection), members) << info(collection).rawValue;
}

// Session 1 is listed by both topics and ends up with topic 1, the later in the list. The map
// comes from the topics alone, so it is filled even without messages.
TEST(ConversationModelIndexes, TopicsOfSessionsTakeTheLaterTopic) {
    Topic first;
    first.id = 0;
    first.sessions = {0, 1};
    Topic second;
    second.id = 1;
    second.sessions = {1, 2};
    const auto model = modelOf({}, {first, second});
    EXPECT_EQ(model.topicOfSession(), (std::map<std::int64_t, std::int64_t>{{0, 0}, {1, 1}, {2, 1}}));
}

TEST(ConversationModelIndexes, CustomNamesReplaceTheArchivesOnlyWhenNotEmpty) {
    LibraryItem item;
    // This is a present but empty title, not a missing one. It must leave "Original" in place,
    // while the name "Alex" replaces "Me".
    item.customTitle = QString();
    item.meName = QStringLiteral("Alex");
    const auto model = modelOf({}, {}, item);
    EXPECT_EQ(model.archive().title, "Original");
    EXPECT_EQ(model.archive().meName, "Alex");
}

TEST(ConversationModelIndexes, FoldedTextsIgnoreCaseAccentsAndWidth) {
    Message m = message(0, kJan2024);
    m.text = "ÉCOLE Café";
    Attachment a;
    a.name = "Ñandú.JPG";
    m.attachments = {a};
    m.links = {"https://Example.org/Ä"};
    m.place = Place{};
    m.place->label = "Zürich";
    Message bare = message(1, kJan2024 + 1);
    bare.text.clear();
    const auto model = modelOf({m, bare});
    // The parts are joined by single spaces in the order text, attachment names, links, place
    // label. The message without any of them gives an empty string, with no stray spaces.
    EXPECT_EQ(model.folded()[0], "ecole cafe nandu.jpg https://example.org/a zurich");
    EXPECT_EQ(model.folded()[1], "");
    EXPECT_EQ(foldedForSearch("\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x86\xEF\xBD\x85"), "cafe") << "full-width letters";
    // These capitals have no lower case of their own, so lowering must also happen after
    // decomposition. The literal is split before "ello" because a hex escape takes in every hex
    // digit that follows, and "e" is one.
    EXPECT_EQ(foldedForSearch("\xF0\x9D\x90\x80\xF0\x9D\x90\x81 \xE2\x84\x8C"
                              "ello"),
              "ab hello")
        << "capitals that only appear once decomposed";
}

TEST(ConversationModelIndexes, HoldTheirInvariantsOnVariedArchives) {
    for (std::uint64_t seed : {1u, 2u, 3u, 8u}) {
        ThreadArchive archive = saylark::test::sampleArchive(seed, 500);
        ASSERT_TRUE(ArchiveCheck::holdsInvariants(archive));
        // The count is taken before the archive is moved into the model; afterwards its message
        // list can no longer be relied on.
        const std::size_t n = archive.messages.size();
        const ConversationModel model(std::move(archive), {}, "/tmp");
        EXPECT_EQ(model.dayOfMessage().size(), n);
        EXPECT_EQ(model.folded().size(), n);
        EXPECT_EQ(model.timelineRows().size(), n + model.days().size());
        // Each section must begin right after the previous one's last message, and the final check
        // ties the end to n. Together they show that the sections cover every message once,
        // without gap or overlap.
        std::int64_t next = 0;
        for (std::size_t k = 0; k < model.days().size(); ++k) {
            EXPECT_EQ(model.days()[k].id, static_cast<std::int64_t>(k));
            EXPECT_EQ(model.days()[k].first, next);
            next = model.days()[k].last + 1;
        }
        EXPECT_EQ(next, static_cast<std::int64_t>(n));
        for (std::size_t k = 1; k < model.monthCounts().size(); ++k)
            EXPECT_LT(model.monthCounts()[k - 1].month.secondsSinceReferenceDate,
                      model.monthCounts()[k].month.secondsSinceReferenceDate);
    }
}

}  // namespace
}  // namespace saylark::app
