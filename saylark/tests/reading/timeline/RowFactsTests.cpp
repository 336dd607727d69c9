// What message rows and journal cards show, worked out from small archives:
// time labels, bubble corners, the texts of the parts, and the journal card's
// count, topics, quotes and photos.
#include <gtest/gtest.h>

#include "SaylarkCore/platform/DateFormat.hpp"
#include "reading/timeline/JournalDay.hpp"
#include "reading/timeline/RowFacts.hpp"
#include "reading/timeline/WholeText.hpp"
#include "support/IcuScope.hpp"

namespace saylark::app {
namespace {

constexpr double kJan2024 = 725760000.0;  // 2024-01-01 00:00 UTC

Message message(std::int64_t id, double date, std::string text = "hello there") {
    Message m;
    m.id = id;
    m.date = Date{date};
    m.text = std::move(text);
    return m;
}

ThreadArchive archiveOf(std::vector<Message> messages) {
    ThreadArchive a;
    a.meName = "Me";
    a.isGroup = true;
    a.participants = {Participant{"p1", "Ana", {"+1555"}, std::nullopt}};
    a.messages = std::move(messages);
    return a;
}

TEST(RowFactsTimeLabel, SilencesAndDays) {
    // Each case: the gap after a message at `first`, in the zone given.
    const struct {
        const char* zone;
        double first, second;
        bool label;
    } cases[] = {
        {"UTC", kJan2024 + 3600, kJan2024 + 3600 + 1800, false},
        {"UTC", kJan2024 + 3600, kJan2024 + 3600 + 1801, true},
        {"UTC", kJan2024 - 60, kJan2024 + 60, true},          // 23:59 → 00:01
        {"America/Havana", 731739540.0, 731739660.0, true},   // 23:59 → 01:01 as the clock jumps at midnight
        {"America/Havana", 731739660.0, 731739720.0, false},  // the same day after the jump
    };
    for (const auto& c : cases) {
        test::IcuScope scope("en_US", c.zone);
        const CurrentCalendar calendar;
        const auto archive = archiveOf({message(0, c.first), message(1, c.second)});
        EXPECT_TRUE(RowFacts::showsTimeLabel(archive, 0, calendar)) << "the first message always has one";
        EXPECT_EQ(RowFacts::showsTimeLabel(archive, 1, calendar), c.label) << c.zone << " " << c.second - c.first;
    }
}

TEST(RowFactsCorners, GroupPositionsOnBothSides) {
    using C = RowFacts::Corners;
    const struct {
        bool fromMe, starts, ends;
        C corners;  // top-left, top-right, bottom-right, bottom-left
    } cases[] = {
        {false, true, true, C{19, 19, 19, 15}},  // alone
        {false, true, false, C{19, 19, 19, 6}},  // first
        {false, false, false, C{6, 19, 19, 6}},  // middle
        {false, false, true, C{6, 19, 19, 15}},  // last
        {true, true, true, C{19, 19, 15, 19}},  {true, true, false, C{19, 19, 6, 19}},
        {true, false, false, C{19, 6, 6, 19}},  {true, false, true, C{19, 6, 15, 19}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowFacts::bubbleCorners(c.fromMe, c.starts, c.ends), c.corners) << c.fromMe << c.starts << c.ends;
    const auto archive = archiveOf({message(0, kJan2024), message(1, kJan2024 + 10)});
    EXPECT_TRUE(RowFacts::endsGroup(archive, 1, false)) << "the last message ends its group";
    EXPECT_FALSE(RowFacts::endsGroup(archive, 0, false));
    EXPECT_TRUE(RowFacts::endsGroup(archive, 0, true));
}

TEST(RowFactsParts, TextsOfTheParts) {
    test::IcuScope scope("en_US", "UTC");
    Message m = message(0, kJan2024, "");
    m.kind = MessageKind::media;
    m.edited = true;
    m.effect = "Confetti";
    Reaction love{ReactionKind::love, std::nullopt, true, std::nullopt, Date{}};
    Reaction laugh{ReactionKind::laugh, std::nullopt, false, std::string("+1555"), Date{}};
    Reaction stranger{ReactionKind::emoji, std::string(""), false, std::string("+1999"), Date{}};
    m.reactions = {love, laugh, stranger, love, laugh};
    Attachment photo{"IMG_1.jpg", std::nullopt, std::nullopt, 2'000'000, AttachmentKind::image, true};
    m.attachments = {photo};
    const auto archive = archiveOf({m});

    EXPECT_EQ(
        RowFacts::transcriptReactions(archive, m),
        QString::fromUtf8("\u2764\uFE0F Me   \U0001F602 Ana   \U0001F642 Them   \u2764\uFE0F Me   \U0001F602 Ana"));
    EXPECT_EQ(RowFacts::badgeGlyphs(m).size(), 4) << "four badges of five";
    EXPECT_EQ(RowFacts::reactionsAccessibility(m),
              "Loved by you, Laughed at by them, Reacted to by them, Loved by you, Laughed at by them");
    EXPECT_EQ(RowFacts::transcriptText(m), "Photo  (edited)");
    EXPECT_EQ(RowFacts::bubbleFooter(m), "Edited · Sent with Confetti");
    EXPECT_EQ(RowFacts::transcriptAttachmentLine(photo), "Photo: IMG_1.jpg · 2 MB · in iCloud");
    EXPECT_EQ(RowFacts::fileCardDetails(photo), "Photo · 2 MB · in iCloud");
    photo.preview = "p0-0.jpg";
    photo.bytes = 0;
    EXPECT_EQ(RowFacts::transcriptAttachmentLine(photo), "Photo: IMG_1.jpg") << "a stored preview is not in iCloud";
    EXPECT_EQ(RowFacts::fileCardDetails(photo), "Photo · in iCloud");

    const struct {
        Place place;
        const char* title;
        const char* symbol;
    } places[] = {
        {{51.50722, -0.1275, std::nullopt, PlaceSource::photo}, "51.5072, -0.1275", "camera.fill"},
        {{51.5, std::nullopt, std::nullopt, PlaceSource::sharedLocation}, "Place", "mappin.circle.fill"},
        {{std::nullopt, std::nullopt, std::string("1 Main St"), PlaceSource::address}, "1 Main St", "mappin.circle.fill"},
    };
    for (const auto& p : places) {
        EXPECT_EQ(RowFacts::placeTitle(p.place), p.title);
        EXPECT_EQ(RowFacts::placeSymbol(p.place), p.symbol);
    }
}

// A row lays out at most 4,000 characters of a message; the cut falls
// between characters (code points), never inside one.
TEST(RowFactsParts, LongTextsAreCutToTheirBeginning) {
    const std::string emoji = "\U0001F600";  // four bytes, two UTF-16 units
    const struct {
        std::string text;
        std::size_t limit;
        QString shown;
        bool cut;
    } cases[] = {
        {"", 4, "", false},
        {"abcd", 4, "abcd", false},
        {"abcde", 4, QStringLiteral("abcd\u2026"), true},
        {"ab" + emoji + emoji, 3, QStringLiteral("ab\U0001F600\u2026"), true},
        {"ab" + emoji, 3, QStringLiteral("ab\U0001F600"), false},
        {"\xC3\xA9t\xC3\xA9", 2, QStringLiteral("\u00E9t\u2026"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowFacts::shownText(c.text, c.limit), c.shown) << c.text;
        EXPECT_EQ(RowFacts::isCut(c.text, c.limit), c.cut) << c.text;
    }

    // The default limit, on what the rows show of a long message.
    const std::string longText(10'000, 'x');
    EXPECT_EQ(RowFacts::shownText(longText).size(), 4001);
    Message m = message(0, kJan2024, longText);
    m.edited = true;
    EXPECT_EQ(RowFacts::transcriptText(m), QString(4000, QLatin1Char('x')) + QStringLiteral("\u2026  (edited)"));
    EXPECT_LT(RowFacts::bubbleAccessibility(archiveOf({m}), m).size(), 4100);
}

// The whole text of a long message in pieces: at line breaks, else at the
// last space past the middle, else at the limit but never inside a pair.
TEST(WholeTextPieces, CutAtBreaksSpacesAndWholeCharacters) {
    const auto texts = [](const QString& text, qsizetype limit) {
        QStringList out;
        for (const auto& [start, length] : WholeText::pieces(text, limit)) out << text.mid(start, length);
        return out;
    };
    const struct {
        QString text;
        qsizetype limit;
        QStringList pieces;
    } cases[] = {
        {"", 4, {""}},
        {"one\ntwo", 10, {"one\n", "two"}},
        {"\n\n", 10, {"\n", "\n"}},
        {"aaaa bbbbb", 6, {"aaaa ", "bbbbb"}},
        {"a bcdefghij", 6, {"a bcde", "fghij"}},  // the space is not past the middle
        {QStringLiteral("abcde\U0001F600f"), 6, {"abcde", QStringLiteral("\U0001F600f")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts(c.text, c.limit), c.pieces) << c.text.toStdString();
        EXPECT_EQ(texts(c.text, c.limit).join(QString()), c.text);
    }
    // Megabytes of one line: every piece within the limit, the whole kept.
    const QString big = QString(QStringLiteral("word ")).repeated(400'000);
    const auto pieces = WholeText::pieces(big);
    EXPECT_GT(pieces.size(), 900u);
    qsizetype total = 0;
    for (const auto& [start, length] : pieces) {
        EXPECT_EQ(start, total);
        EXPECT_LE(length, WholeText::kPieceLimit);
        total += length;
    }
    EXPECT_EQ(total, big.size());
}

TEST(RowFactsParts, ReplyTargetOutsideTheArchiveIsLeftOut) {
    Message m = message(1, kJan2024);
    m.replyTo = 7;
    const auto archive = archiveOf({message(0, kJan2024), m});
    EXPECT_EQ(RowFacts::replyTarget(archive, m), nullptr);
    m.replyTo = 0;
    EXPECT_EQ(RowFacts::replyTarget(archive, m), &archive.messages[0]);
}

TEST(RowFactsParts, PlaceOfAPhotoIsNotRepeated) {
    Message m = message(0, kJan2024);
    m.place = Place{1.0, 2.0, std::nullopt, PlaceSource::photo};
    EXPECT_TRUE(RowFacts::bubbleShowsPlace(m));
    m.attachments = {Attachment{"a.jpg"}};
    EXPECT_FALSE(RowFacts::bubbleShowsPlace(m));
    m.place->source = PlaceSource::sharedLocation;
    EXPECT_TRUE(RowFacts::bubbleShowsPlace(m));
}

TEST(JournalDayCard, QuotableTextsCountPerceivedCharacters) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one perceived character
    const struct {
        std::string text;
        MessageKind kind;
        bool quotable;
    } cases[] = {
        {"1234567", MessageKind::text, false},
        {"12345678", MessageKind::text, true},
        {family + family + family + family + family + family + family, MessageKind::text, false},
        {family + family + family + family + family + family + family + family, MessageKind::text, true},
        {"a long system line", MessageKind::system, false},
    };
    for (const auto& c : cases) {
        Message m = message(0, kJan2024, c.text);
        m.kind = c.kind;
        EXPECT_EQ(JournalDay::isQuotable(m), c.quotable) << c.text;
    }
}

// Day 1 holds messages 2..9; sessions 0 (0..3, headline 1 on day 0), 1 (4..5,
// headline 5), 2 (6), 3 (7), 4 (8..9).
ThreadArchive journalArchive() {
    std::vector<Message> ms;
    const char* texts[] = {
        "day zero text", "headline before",  "short", "equal len A", "equal len B", "hi", "only short",
        "quotable one",  "another long one", "x"};
    const std::int64_t sessionOf[] = {0, 0, 0, 0, 1, 1, 2, 3, 4, 4};
    for (std::int64_t i = 0; i < 10; ++i) {
        Message m = message(i, kJan2024 + (i < 2 ? 0 : 86400) + i, texts[i]);
        m.session = sessionOf[i];
        ms.push_back(m);
    }
    ms[5].kind = MessageKind::system;
    ms[6].text = "tiny";
    auto a = archiveOf(std::move(ms));
    a.sessions = {Session{0, 0, 3, {}, {}, 0, {}, 1}, Session{1, 4, 5, {}, {}, 0, {}, 5}, Session{2, 6, 6},
                  Session{3, 7, 7}, Session{4, 8, 9}};
    return a;
}

TEST(JournalDayCard, QuotesOfTheFirstThreeSessions) {
    const auto archive = journalArchive();
    const JournalDay::Range day{2, 9};
    EXPECT_EQ(JournalDay::sessions(archive, day), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    // Session 0: its headline lies on the day before, so the longest quotable
    // text of the day wins, the earlier of equals ("equal len A" over "short").
    EXPECT_EQ(JournalDay::quoteLine(archive, day, archive.sessions[0]), 3);
    // Session 1: the headline is on the day, quoted though it is a system message.
    EXPECT_EQ(JournalDay::quoteLine(archive, day, archive.sessions[1]), 5);
    // Session 2 has nothing quotable: no quote, and session 3 does not move up.
    EXPECT_EQ(JournalDay::quoteLine(archive, day, archive.sessions[2]), std::nullopt);
    EXPECT_EQ(JournalDay::quotes(archive, day), (std::vector<std::int64_t>{3, 5}));
    EXPECT_EQ(JournalDay::messageCount(archive, day), 7);
}

TEST(JournalDayCard, TopicsAndPhotos) {
    auto archive = journalArchive();
    const JournalDay::Range day{2, 9};
    // Two sessions of one topic give one chip; ascending topic order.
    EXPECT_EQ(JournalDay::topics(archive, day, {{4, 2}, {1, 5}, {3, 2}}), (std::vector<std::int64_t>{2, 5}));
    EXPECT_TRUE(JournalDay::topics(archive, day, {}).empty());
    Attachment stored{"v.mov"};
    stored.kind = AttachmentKind::video;
    stored.preview = "p.jpg";
    Attachment gone{"g.jpg"};
    gone.kind = AttachmentKind::image;
    gone.missing = true;
    Attachment here{"h.jpg"};
    here.kind = AttachmentKind::image;
    archive.messages[3].attachments = {gone, stored, here};
    archive.messages[8].attachments = {here, here, here};
    const auto photos = JournalDay::photos(archive, day);
    EXPECT_EQ(photos, (std::vector<JournalDay::Photo>{{3, 1}, {3, 2}, {8, 0}, {8, 1}}));
}

}  // namespace
}  // namespace saylark::app
