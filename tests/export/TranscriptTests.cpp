/*
 * Checks the transcript text line by line: day headers, the prefix of time and name, indented
 * continuation lines, and the bracketed details below a body. Small cases go through a fixture
 * with one participant, Ana, and compare whole strings, so a stray space or newline fails. A final
 * test renders large generated archives and compares only length and digest. Times are formatted
 * in Los Angeles under a US English locale, so each test depends on the scope being alive while it
 * renders.
 */
#include <gtest/gtest.h>

#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/Transcript.hpp"
#include "support/ArchiveSamples.hpp"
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
    // The handle is Ana's even for own messages; the expected "Me:" shows that fromMe decides the
    // name first.
    Message text(std::string body, double hours = 0, bool fromMe = false) {
        return Message{.date = at(hours), .fromMe = fromMe, .handle = "ana@x.org", .text = std::move(body)};
    }
    static TranscriptStyle style(Lines lines, bool dayHeaders) { return {lines, dayHeaders, true, true, true}; }
};

TEST_F(TranscriptTest, EmptyListIsEmptyText) {
    // The style asks for day headers, yet none is written without a message to date it.
    EXPECT_EQ(Transcript::text({}, archive, style(Lines::timeAndName, true)), "");
}

TEST_F(TranscriptTest, DayHeadersSeparateDaysAndRepeatWhenDaysReturn) {
    // The offsets straddle midnight: 10:00 plus 13.9 hours is 23:54, plus 14.1 is 00:06 the next
    // day. The last message goes back to 11:00 on the first day, so a header is due whenever the
    // day differs from the previous message's, not just when a day is first seen. A blank line
    // precedes each header but the first, and the text ends without a newline.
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
    // The indent is the smaller of four and the prefix length: "Ana: " has five characters and
    // gives four spaces, "A: " gives three, and text-only lines have no prefix and so no indent.
    const auto two = text("first\nsecond");
    EXPECT_EQ(Transcript::text({two}, archive, style(Lines::timeAndName, true)),
              "\u2014 Tuesday, March 5, 2024 \u2014\n[10:00\u202FAM] Ana: first\n    second");
    EXPECT_EQ(Transcript::text({two}, archive, style(Lines::textOnly, false)), "first\nsecond");
    EXPECT_EQ(Transcript::text({two}, archive, style(Lines::name, false)), "Ana: first\n    second");
    archive.participants[0].name = "A";
    EXPECT_EQ(Transcript::text({two}, archive, style(Lines::name, false)), "A: first\n   second");
}

TEST_F(TranscriptTest, BodiesOfUnsentEditedAndSystemMessages) {
    // The unsent notice replaces the text "oops", while the edited mark is added after it, so both
    // can show at once.
    auto both = text("oops");
    both.unsent = true;
    both.edited = true;
    Message system{.date = at(0), .kind = MessageKind::system, .text = "Ana named the conversation"};
    EXPECT_EQ(Transcript::text({both}, archive, style(Lines::name, false)), "Ana: (unsent message) (edited)");
    // A system line has no sender, so the name style falls back to the date and time as its
    // prefix. The text-only style drops that as well.
    EXPECT_EQ(Transcript::text({system}, archive, style(Lines::name, false)),
              "[Mar 5, 2024, 10:00\u202FAM] Ana named the conversation");
    EXPECT_EQ(Transcript::text({system}, archive, style(Lines::textOnly, false)), "Ana named the conversation");
}

TEST_F(TranscriptTest, AttachmentOnlyMessagesAreOneLine) {
    // The message has no text, is edited and has a place, so the checks below show which of these
    // survive when attachments stand in for the body.
    Message photo{.date = at(0), .kind = MessageKind::media, .edited = true, .handle = "ana@x.org"};
    photo.attachments = {Attachment{.name = "IMG_1.jpg", .bytes = 2'000'000, .kind = AttachmentKind::image}};
    photo.place = Place{.label = "Lisbon"};
    auto withAttachments = style(Lines::name, false);
    // With attachments shown, their brackets are the whole line: neither the edited mark nor the
    // place appears. Sizes are decimal, so 2,000,000 bytes read as 2 MB.
    EXPECT_EQ(Transcript::text({photo}, archive, withAttachments), "Ana: [Photo: IMG_1.jpg, 2 MB]");

    // A missing file gets a notice where its size would be, and further attachments join the same
    // line.
    photo.attachments.push_back(Attachment{.name = "b.pdf", .kind = AttachmentKind::pdf, .missing = true});
    EXPECT_EQ(Transcript::text({photo}, archive, withAttachments),
              "Ana: [Photo: IMG_1.jpg, 2 MB] [PDF: b.pdf, file not on this device]");

    withAttachments.attachments = false;
    // With attachments hidden, a summary in round brackets becomes the body, and the edited mark
    // and the place line come back.
    EXPECT_EQ(Transcript::text({photo}, archive, withAttachments), "Ana: (2 attachments) (edited)\n    [Place: Lisbon]");
    photo.attachments.pop_back();
    photo.edited = false;
    withAttachments.places = false;
    // A single hidden attachment is named by its kind instead of being counted.
    EXPECT_EQ(Transcript::text({photo}, archive, withAttachments), "Ana: (photo)");
}

TEST_F(TranscriptTest, DetailLines) {
    auto m = text("look");
    // A size of zero is left out of the brackets rather than printed as 0 bytes.
    m.attachments = {Attachment{.name = "a.m4a", .bytes = 0, .kind = AttachmentKind::audio}};
    m.reactions = {Reaction{.kind = ReactionKind::love, .fromMe = true},
                   Reaction{.kind = ReactionKind::emoji, .emoji = "\U0001F525", .handle = "ana@x.org"}};
    // Without a label the place is written as its coordinates with five decimals, so 38.7223 gains
    // a zero.
    m.place = Place{.latitude = 38.7223, .longitude = -9.13934, .source = PlaceSource::photo};
    EXPECT_EQ(Transcript::text({m}, archive, style(Lines::textOnly, false)),
              "look\n    [Audio: a.m4a]\n    (\u2764\uFE0F Me, \U0001F525 Ana)\n    [Place: 38.72230, -9.13934]");
    // A latitude without a longitude is no usable position, so the place line is dropped entirely.
    m.place = Place{.latitude = 38.7, .source = PlaceSource::photo};
    m.attachments.clear();
    m.reactions.clear();
    EXPECT_EQ(Transcript::text({m}, archive, style(Lines::textOnly, false)), "look");
}

TEST_F(TranscriptTest, GroupReactionFromAStrangerIsThem) {
    archive.isGroup = true;
    // The handle matches no participant, so there is no name to show and the label falls back to a
    // general word.
    EXPECT_EQ(Exporter::reactionLabel(Reaction{.kind = ReactionKind::like, .handle = "x@y.z"}, archive),
              "\U0001F44D Them");
}

TEST_F(TranscriptTest, SingleMessageCopyCarriesDateAndTime) {
    auto m = text("hello");
    m.attachments = {Attachment{.name = "n.txt", .bytes = 10, .kind = AttachmentKind::document}};
    EXPECT_EQ(Transcript::messageText(m, archive, TranscriptStyle::singleMessage()),
              "[Mar 5, 2024, 10:00\u202FAM] Ana: hello\n    [Document: n.txt, 10 bytes]");
}

// Large transcripts stay the same byte for byte: the digests were taken from
// an implementation that built every line as a string of its own and joined
// them, over samples with several scripts, line breaks, system messages,
// attachments, reactions and places, in every line style.
std::uint64_t digest(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    // The bytes must be unsigned: a negative char would be sign-extended and flip the upper bits
    // of the hash. The product wraps modulo 2^64, which is well defined for this type.
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

TEST(LargeTranscript, BytesMatchRecordedDigests) {
    // This test has no fixture, so it sets its own scope, which must outlive every rendering
    // below.
    test::IcuScope scope{"en_US", "America/Los_Angeles"};
    struct Case {
        std::uint64_t seed;
        TranscriptStyle style;
        std::size_t size;
        std::uint64_t digest;
    };
    const std::vector<Case> cases{
        {7, {Lines::timeAndName, true, true, true, false}, 1621754, 0x9a4bbf6b0a5516ddULL},
        {8, {Lines::timeAndName, true, true, true, true}, 1587951, 0xe1a1c1a22327dde2ULL},
        {8, {Lines::timeAndName, false, true, true, true}, 1796136, 0xe2a0241d255d34e4ULL},
        {7, {Lines::name, false, true, false, true}, 1252726, 0x2affdbaafd403901ULL},
        {8, {Lines::textOnly, true, false, true, false}, 920850, 0x793f491e790b2590ULL},
        {7, {Lines::textOnly, false, false, false, false}, 761704, 0x868f19fce23a84a3ULL},
    };
    for (const Case& c : cases) {
        // The seed also picks the kind of conversation: 7 is one-to-one, 8 is a group. Changing a
        // seed's parity therefore changes the sample as well.
        const ThreadArchive archive = test::sampleArchive(c.seed, {.messages = 20'000, .group = c.seed % 2 == 0});
        const std::string text = Transcript::text(archive.messages, archive, c.style);
        // Size is checked apart from the digest, so a failure tells added or lost bytes from
        // changed ones.
        EXPECT_EQ(text.size(), c.size) << "seed " << c.seed << ", lines " << int(c.style.lines);
        EXPECT_EQ(digest(text), c.digest) << "seed " << c.seed << ", lines " << int(c.style.lines);
    }
    const ThreadArchive archive = test::sampleArchive(8, {.messages = 2'000, .group = true});
    // Messages are also rendered one at a time, each followed by a newline, to cover the
    // single-message path over the same variety of content.
    std::string each;
    for (const Message& m : archive.messages)
        each += Transcript::messageText(m, archive, TranscriptStyle::singleMessage()) + "\n";
    EXPECT_EQ(each.size(), 166517u);
    EXPECT_EQ(digest(each), 0x80ff91b150b57344ULL);
}

}  // namespace
}  // namespace saylark
