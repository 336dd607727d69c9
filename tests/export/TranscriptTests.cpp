#include <gtest/gtest.h>

#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/Transcript.hpp"
#include "support/IcuScope.hpp"

namespace saylark {
namespace {

using Lines = TranscriptStyle::Lines;

// 2024-03-05 10:00 in Los Angeles, plus hours.
Date at(double hours) { return Date::fromUnix(1709661600 + hours * 3600); }

class TranscriptTest : public ::testing::Test {
protected:
    test::IcuScope scope{"en_US", "America/Los_Angeles"};
    ThreadArchive archive = [] {
        ThreadArchive a;
        a.meName = "Me";
        a.participants = {Participant{.id = "p", .name = "Ana", .handles = {"ana@x.org"}}};
        return a;
    }();
    Message text(std::string body, double hours = 0, bool fromMe = false) {
        return Message{.date = at(hours), .fromMe = fromMe, .handle = "ana@x.org", .text = std::move(body)};
    }
    static TranscriptStyle style(Lines lines, bool dayHeaders) { return {lines, dayHeaders, true, true, true}; }
};

TEST_F(TranscriptTest, EmptyListIsEmptyText) {
    EXPECT_EQ(Transcript::text({}, archive, style(Lines::timeAndName, true)), "");
}

TEST_F(TranscriptTest, DayHeadersSeparateDaysAndRepeatWhenDaysReturn) {
    const std::vector<Message> messages{text("morning"), text("late", 13.9), text("after midnight", 14.1),
                                        text("back again", 1)};
    const std::string expected =
        "\u2014 Tuesday, March 5, 2024 \u2014\n"
        "[10:00\u202FAM] Ana: morning\n"
        "[11:54\u202FPM] Ana: late\n"
        "\n"
        "\u2014 Wednesday, March 6, 2024 \u2014\n"
        "[12:06\u202FAM] Ana: after midnight\n"
        "\n"
        "\u2014 Tuesday, March 5, 2024 \u2014\n"
        "[11:00\u202FAM] Ana: back again";
    EXPECT_EQ(Transcript::text(messages, archive, style(Lines::timeAndName, true)), expected);
}

TEST_F(TranscriptTest, WithoutHeadersTheTimeCarriesTheDate) {
    EXPECT_EQ(Transcript::text({text("hi", 0, true)}, archive, style(Lines::timeAndName, false)),
              "[Mar 5, 2024, 10:00\u202FAM] Me: hi");
}

TEST_F(TranscriptTest, ContinuationLinesAreIndentedByThePrefixUpToFour) {
    const auto two = text("first\nsecond");
    EXPECT_EQ(Transcript::text({two}, archive, style(Lines::timeAndName, true)),
              "\u2014 Tuesday, March 5, 2024 \u2014\n[10:00\u202FAM] Ana: first\n    second");
    EXPECT_EQ(Transcript::text({two}, archive, style(Lines::textOnly, false)), "first\nsecond");
    EXPECT_EQ(Transcript::text({two}, archive, style(Lines::name, false)), "Ana: first\n    second");
    archive.participants[0].name = "A";
    EXPECT_EQ(Transcript::text({two}, archive, style(Lines::name, false)), "A: first\n   second");
}

TEST_F(TranscriptTest, BodiesOfUnsentEditedAndSystemMessages) {
    auto both = text("oops");
    both.unsent = true;
    both.edited = true;
    Message system{.date = at(0), .text = "Ana named the conversation", .kind = MessageKind::system};
    EXPECT_EQ(Transcript::text({both}, archive, style(Lines::name, false)), "Ana: (unsent message) (edited)");
    EXPECT_EQ(Transcript::text({system}, archive, style(Lines::name, false)),
              "[Mar 5, 2024, 10:00\u202FAM] Ana named the conversation");
    EXPECT_EQ(Transcript::text({system}, archive, style(Lines::textOnly, false)), "Ana named the conversation");
}

TEST_F(TranscriptTest, AttachmentOnlyMessagesAreOneLine) {
    Message photo{.date = at(0), .handle = "ana@x.org", .kind = MessageKind::media, .edited = true};
    photo.attachments = {Attachment{.name = "IMG_1.jpg", .bytes = 2'000'000, .kind = AttachmentKind::image}};
    photo.place = Place{.label = "Lisbon"};
    auto withAttachments = style(Lines::name, false);
    EXPECT_EQ(Transcript::text({photo}, archive, withAttachments), "Ana: [Photo: IMG_1.jpg, 2 MB]");

    photo.attachments.push_back(Attachment{.name = "b.pdf", .kind = AttachmentKind::pdf, .missing = true});
    EXPECT_EQ(Transcript::text({photo}, archive, withAttachments),
              "Ana: [Photo: IMG_1.jpg, 2 MB] [PDF: b.pdf, file not on this device]");

    withAttachments.attachments = false;
    EXPECT_EQ(Transcript::text({photo}, archive, withAttachments), "Ana: (2 attachments) (edited)\n    [Place: Lisbon]");
    photo.attachments.pop_back();
    photo.edited = false;
    withAttachments.places = false;
    EXPECT_EQ(Transcript::text({photo}, archive, withAttachments), "Ana: (photo)");
}

TEST_F(TranscriptTest, DetailLines) {
    auto m = text("look");
    m.attachments = {Attachment{.name = "a.m4a", .bytes = 0, .kind = AttachmentKind::audio}};
    m.reactions = {Reaction{.kind = ReactionKind::love, .fromMe = true},
                   Reaction{.kind = ReactionKind::emoji, .emoji = "\U0001F525", .handle = "ana@x.org"}};
    m.place = Place{.latitude = 38.7223, .longitude = -9.13934, .source = PlaceSource::photo};
    EXPECT_EQ(Transcript::text({m}, archive, style(Lines::textOnly, false)),
              "look\n    [Audio: a.m4a]\n    (\u2764\uFE0F Me, \U0001F525 Ana)\n    [Place: 38.72230, -9.13934]");
    m.place = Place{.latitude = 38.7, .source = PlaceSource::photo};
    m.attachments.clear();
    m.reactions.clear();
    EXPECT_EQ(Transcript::text({m}, archive, style(Lines::textOnly, false)), "look");
}

TEST_F(TranscriptTest, GroupReactionFromAStrangerIsThem) {
    archive.isGroup = true;
    EXPECT_EQ(Exporter::reactionLabel(Reaction{.kind = ReactionKind::like, .handle = "x@y.z"}, archive), "\U0001F44D Them");
}

TEST_F(TranscriptTest, SingleMessageCopyCarriesDateAndTime) {
    auto m = text("hello");
    m.attachments = {Attachment{.name = "n.txt", .bytes = 10, .kind = AttachmentKind::document}};
    EXPECT_EQ(Transcript::messageText(m, archive, TranscriptStyle::singleMessage()),
              "[Mar 5, 2024, 10:00\u202FAM] Ana: hello\n    [Document: n.txt, 10 bytes]");
}

}  // namespace
}  // namespace saylark
