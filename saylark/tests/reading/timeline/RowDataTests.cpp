// The typed facts RowData answers for the rows of a small group conversation:
// each field of a bubble, a transcript line and a journal card comes from
// its own rule (corners, avatar, name, time label, reply, place, files),
// and an index outside the conversation answers the default facts.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "conversation/ConversationModel.hpp"
#include "reading/timeline/RowData.hpp"
#include "support/IcuScope.hpp"

namespace saylark::app {
namespace {

constexpr double kJan2024 = 725760000.0;  // 2024-01-01 00:00 UTC

// Ana writes twice (a place, then a reply to her first), the user answers
// with a missing photo whose place stands for the message, and then, an hour
// later, with plain words; all on one day.
ThreadArchive group() {
    ThreadArchive a;
    a.meName = "Me";
    a.isGroup = true;
    a.participants = {Participant{"p1", "Ana", {"+1555"}, std::nullopt}};
    const double at[] = {0, 60, 120, 3900};
    for (std::int64_t i = 0; i < 4; ++i) {
        Message m;
        m.id = i;
        m.date = Date{kJan2024 + 36000 + at[i]};
        m.text = "words " + std::to_string(i);
        m.fromMe = i >= 2;
        if (!m.fromMe) m.handle = "+1555";
        a.messages.push_back(m);
    }
    a.messages[0].place = Place{std::nullopt, std::nullopt, "Harbour Street 4", PlaceSource::address};
    a.messages[1].replyTo = 0;
    Message& photo = a.messages[2];
    photo.text.clear();
    Attachment picture;
    picture.name = "IMG_1.heic";
    picture.kind = AttachmentKind::image;
    picture.missing = true;
    picture.bytes = 2000000;
    photo.attachments = {picture};
    photo.place = Place{48.2, 16.37, std::nullopt, PlaceSource::photo};
    return a;
}

struct Fixture {
    Fixture() {
        LibraryItem item;
        item.id = UUID::random();
        model = std::make_unique<ConversationModel>(group(), item, root.path().toStdString());
    }
    test::IcuScope icu{"en_US", "UTC"};
    QTemporaryDir root;
    std::unique_ptr<ConversationModel> model;
    RowData data;
};

TEST(RowDataBubble, EachFieldFollowsItsRule) {
    Fixture f;
    const struct {
        std::int64_t message;
        bool fromMe, timeLabel, showName, showAvatar, hasReply, hasPlace;
        CornerRadii corners;
    } cases[] = {
        {0, false, true, true, false, false, true, {19, 19, 19, 6}},     // Ana's first: name, place, tight below
        {1, false, false, false, true, true, false, {6, 19, 19, 15}},    // Ana's last: avatar, reply
        {2, true, false, false, false, false, false, {19, 19, 15, 19}},  // a photo's place is not repeated; the hour
                                                                         // after ends the group
        {3, true, true, false, false, false, false, {19, 19, 15, 19}},   // an hour later: a time label
    };
    for (const auto& c : cases) {
        const BubbleFacts facts = f.data.bubble(f.model.get(), c.message);
        EXPECT_EQ(facts.message.fromMe, c.fromMe) << c.message;
        EXPECT_EQ(facts.timeLabel, c.timeLabel) << c.message;
        EXPECT_EQ(facts.showName, c.showName) << c.message;
        EXPECT_EQ(facts.showAvatar, c.showAvatar) << c.message;
        EXPECT_EQ(facts.hasReply, c.hasReply) << c.message;
        EXPECT_EQ(facts.message.hasPlace, c.hasPlace) << c.message;
        EXPECT_EQ(facts.corners, c.corners) << c.message;
        EXPECT_EQ(facts.message.name, c.fromMe ? "Me" : "Ana") << c.message;
        // ICU writes a narrow no-break space before the day half.
        EXPECT_EQ(facts.message.time, c.message == 3 ? QString("11:05\u202FAM") : QString("10:0%1\u202FAM").arg(c.message))
            << c.message;
    }
    const BubbleFacts reply = f.data.bubble(f.model.get(), 1);
    EXPECT_EQ(reply.reply, (ReplyFacts{"Ana", reply.message.colorIndex, "words 0"}));
    const BubbleFacts placed = f.data.bubble(f.model.get(), 0);
    EXPECT_EQ(placed.message.place, (PlaceFacts{"Harbour Street 4", "mappin.circle.fill"}));
    EXPECT_EQ(placed.message.text, "words 0");
    EXPECT_TRUE(placed.message.hasText);
}

TEST(RowDataBubble, AMissingPhotoIsAFileCard) {
    Fixture f;
    const BubbleFacts facts = f.data.bubble(f.model.get(), 2);
    EXPECT_FALSE(facts.message.hasText) << "a photo without words shows no bubble";
    ASSERT_EQ(facts.message.attachments.size(), 1);
    const AttachmentFacts& card = facts.message.attachments[0];
    EXPECT_EQ(card.index, 0);
    EXPECT_EQ(card.name, "IMG_1.heic");
    EXPECT_FALSE(card.picture) << "no preview and no file on this computer";
    EXPECT_TRUE(card.previewUrl.isEmpty());
    EXPECT_TRUE(card.details.endsWith("in iCloud")) << card.details.toStdString();
    EXPECT_TRUE(card.line.startsWith("Photo: IMG_1.heic")) << card.line.toStdString();
}

TEST(RowDataTranscript, LinesOfTheParts) {
    Fixture f;
    const TranscriptFacts reply = f.data.transcript(f.model.get(), 1);
    EXPECT_EQ(reply.replyLine, "↪ Ana: words 0");
    EXPECT_EQ(reply.message.text, "words 1");
    EXPECT_FALSE(reply.message.startsGroup);
    const TranscriptFacts photo = f.data.transcript(f.model.get(), 2);
    EXPECT_TRUE(photo.message.hasPlace) << "the transcript keeps a photo's place";
    EXPECT_TRUE(photo.message.startsGroup);
    EXPECT_EQ(photo.replyLine, "");
}

TEST(RowDataJournal, TheDaysCard) {
    Fixture f;
    const DayCardFacts card = f.data.journalCard(f.model.get(), 0);
    EXPECT_EQ(card.date, f.data.dayTitle(f.model.get(), 0));
    EXPECT_FALSE(card.date.isEmpty());
    EXPECT_EQ(card.count, "4 messages");
    EXPECT_TRUE(card.topics.isEmpty());
}

TEST(RowDataDefaults, OutsideTheConversation) {
    Fixture f;
    for (qint64 i : {qint64(-1), qint64(4)}) {
        EXPECT_EQ(f.data.bubble(f.model.get(), i), BubbleFacts{}) << i;
        EXPECT_EQ(f.data.transcript(f.model.get(), i), TranscriptFacts{}) << i;
    }
    EXPECT_EQ(f.data.bubble(nullptr, 0), BubbleFacts{});
    EXPECT_EQ(f.data.journalCard(f.model.get(), 1), DayCardFacts{});
    EXPECT_EQ(f.data.journalCard(nullptr, 0), DayCardFacts{});
    EXPECT_EQ(BubbleFacts{}.corners, (CornerRadii{19, 19, 19, 19})) << "a row without a message is round";
}

}  // namespace
}  // namespace saylark::app
