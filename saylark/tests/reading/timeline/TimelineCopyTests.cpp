// What the timeline's copies put on the clipboard: several messages in
// ascending order with day headers (not for a session), one message's words.
#include <gtest/gtest.h>

#include "reading/timeline/TimelineCopy.hpp"
#include "support/IcuScope.hpp"

namespace saylark::app {
namespace {

// Midnight in UTC on 1 January 2024, counted from the start of 2001.
constexpr double kJan2024 = 725760000.0;

ThreadArchive eightMessages() {
    ThreadArchive a;
    a.meName = "Me";
    a.participants = {Participant{"p", "Ana", {"+1555"}, std::nullopt}};
    // Each message has its own word, so a search in the copied text tells which messages are in
    // it.
    const char* words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven"};
    for (std::int64_t i = 0; i < 8; ++i) {
        Message m;
        m.id = i;
        m.text = words[i];
        m.fromMe = i % 2 == 0;
        m.date = Date{kJan2024 + (i >= 5 ? 86400 : 0) + 60.0 * static_cast<double>(i)};  // 5..7 on the next day
        a.messages.push_back(m);
    }
    // Message 3 carries both a reaction and a place, so one copy can show that the first is
    // written and the second is not.
    a.messages[3].reactions = {Reaction{ReactionKind::like, std::nullopt, true, std::nullopt, Date{kJan2024}}};
    a.messages[3].place = Place{1.0, 2.0, std::nullopt, PlaceSource::sharedLocation};
    // Messages 2 to 6, both included. The day changes between 4 and 5, inside the session.
    a.sessions = {Session{0, 2, 6}};
    return a;
}

// The cast gives an unsigned count, to be compared with the unsigned literals in the tests.
std::size_t countOf(const QString& text, const QString& piece) { return static_cast<std::size_t>(text.count(piece)); }

TEST(TimelineCopy, SelectionInConversationOrderWithDayHeaders) {
    test::IcuScope scope("en_US", "UTC");
    const auto archive = eightMessages();
    const QString text = TimelineCopy::transcript(archive, {7, 3, 5}, true);
    const auto three = text.indexOf("three"), five = text.indexOf("five"), seven = text.indexOf("seven");
    EXPECT_TRUE(three >= 0 && three < five && five < seven) << text.toStdString();
    // Message 3 is on the first day, 5 and 7 are on the second; two messages of one day share a
    // header.
    EXPECT_EQ(countOf(text, QString::fromUtf8("\u2014 ")), 2u) << "one header per day";
    EXPECT_TRUE(text.contains("Me")) << "name on the lines";
    EXPECT_TRUE(text.contains(QString::fromUtf8("\U0001F44D"))) << "reactions on";
    EXPECT_FALSE(text.contains("1.0000")) << "places off";
    EXPECT_FALSE(text.contains("one") || text.contains("two")) << "only the selection";
    // Indices run from 0 to 7. With none of them left the result is empty, without even a header.
    EXPECT_EQ(TimelineCopy::transcript(archive, {99, -1}, true), "") << "unknown indices are skipped";
    EXPECT_EQ(TimelineCopy::selectionNote(3), "3 messages copied");
    EXPECT_EQ(TimelineCopy::selectionNote(1), "1 message copied");
    // The thousands separator comes from the en_US locale set above.
    EXPECT_EQ(TimelineCopy::selectionNote(1234), "1,234 messages copied");
}

TEST(TimelineCopy, WholeConversationMatchesAnyOrderOfAllIndices) {
    test::IcuScope scope("en_US", "UTC");
    const auto archive = eightMessages();
    // The order in which indices are given must not show in the text: forwards and backwards give
    // the same copy.
    EXPECT_EQ(TimelineCopy::transcript(archive, {0, 1, 2, 3, 4, 5, 6, 7}, true),
              TimelineCopy::transcript(archive, {7, 6, 5, 4, 3, 2, 1, 0}, true));
}

TEST(TimelineCopy, SessionHasNoDayHeadersAcrossMidnight) {
    test::IcuScope scope("en_US", "UTC");
    const auto archive = eightMessages();
    const QString text = TimelineCopy::session(archive, archive.sessions[0]);
    EXPECT_EQ(countOf(text, QString::fromUtf8("\u2014 ")), 0u);
    for (const char* w : {"two", "three", "four", "five", "six"}) EXPECT_TRUE(text.contains(w)) << w;
    // Message 6 is the last of the session, so 7 checks that the upper end is not overrun.
    EXPECT_FALSE(text.contains("seven"));
}

TEST(TimelineCopy, WordsOfAnUnsentMessage) {
    auto archive = eightMessages();
    archive.messages[1].unsent = true;
    // The fixed sentence replaces the text "one", which is still in the message.
    EXPECT_EQ(TimelineCopy::words(archive.messages[1]), "This message was unsent.");
    EXPECT_EQ(TimelineCopy::words(archive.messages[2]), "two");
    // The zone matters for the date: message 2 is at 00:02 UTC, which in a zone west of it would
    // still be 31 December 2023.
    test::IcuScope scope("en_US", "UTC");
    const QString line = TimelineCopy::withNameAndTime(archive, archive.messages[2]);
    EXPECT_TRUE(line.contains("Jan 1, 2024") && line.contains("Me") && line.contains("two")) << line.toStdString();
}

}  // namespace
}  // namespace saylark::app
