// Replies linked to the messages they answer, and reactions replayed in time
// order, one standing per sender and message, with removals.

#include <gtest/gtest.h>

#include <functional>

#include "SaylarkCore/extract/RowWalk.hpp"
#include "tests/extract/ExtractTestRows.hpp"

using namespace saylark;
using saylark::test::build;
using saylark::test::reactionRow;
using saylark::test::textRow;

namespace {

// Maps handle row ids to addresses. Id 42 is left out on purpose, so a reaction carrying it must
// come out with no handle. Id 0 is absent too: the cases below use it for the user's own
// reactions, which are expected as fromMe with no handle.
const Extractor::HandleRows kHandles{
    {1, {"+15550001", Service::iMessage}}, {7, {"+15550007", Service::iMessage}}, {8, {"+15550008", Service::iMessage}}};

// A reaction row placed `after` seconds after message n of the conversation.
RawMessage reactionAt(std::int64_t row, std::int64_t type, std::int64_t target, std::int64_t handle, double after) {
    RawMessage r = reactionRow(row, type, "G" + std::to_string(target), handle);
    // The date alone decides the replay order, whatever the row id. Target 1 with after = 2 lands
    // at 700000000 + 60 + 2 = 700000062 seconds, so a case can give row 11 an earlier date than
    // row 10.
    r.date = test::nanos(700000000.0 + 60.0 * static_cast<double>(target) + after);
    return r;
}

struct Standing {
    ReactionKind kind;
    bool fromMe;
    std::optional<std::string> handle;
    friend bool operator==(const Standing&, const Standing&) = default;
};

// Leaves out dates and emoji but keeps the order of m.reactions, so comparing the result with an
// expected list also checks the order in which reactions are stored.
std::vector<Standing> standingOn(const Message& m) {
    std::vector<Standing> out;
    for (const auto& r : m.reactions) out.push_back({r.kind, r.fromMe, r.handle});
    return out;
}

}  // namespace

TEST(Replies, ForwardBackwardSelfAndOutside) {
    std::vector<RawMessage> rows{textRow(1), textRow(2), textRow(3), textRow(4)};
    rows[0].threadOriginatorGUID = "G3";   // forward
    rows[2].threadOriginatorGUID = "G2";   // backward
    rows[1].threadOriginatorGUID = "G2";   // itself
    rows[3].threadOriginatorGUID = "G99";  // not in the archive
    const auto b = build(rows);
    // replyTo holds an index into messages, not a row number: row 1 names G3, which is the third
    // message and so index 2.
    EXPECT_EQ(b.messages[0].replyTo, 2);
    EXPECT_EQ(b.messages[2].replyTo, 1);
    EXPECT_EQ(b.messages[1].replyTo, std::nullopt);
    EXPECT_EQ(b.messages[3].replyTo, std::nullopt);
    // Only links that resolve are counted. The self-reply and the link to G99 are dropped without
    // adding to the total.
    EXPECT_EQ(b.report.replies, 2);
}

// Rows that make no message (reactions, undated rows) still take their
// identifiers, but nothing answers them.
TEST(Replies, OnlyMessagesAreAnsweredOrReactedTo) {
    RawMessage undated = textRow(3);
    undated.date = 0;
    std::vector<RawMessage> rows{textRow(1), reactionRow(2, 2000, "G1", 1), undated, textRow(4),
                                 textRow(5), reactionRow(6, 2001, "G3", 1)};
    rows[3].threadOriginatorGUID = "G2";  // the like
    rows[4].threadOriginatorGUID = "G3";  // the undated row
    const auto b = build(rows, {}, kHandles);
    // Six rows leave three messages, from rows 1, 4 and 5. Index 1 below is therefore the answer
    // to the like, and index 2 the answer to the undated row.
    ASSERT_EQ(b.messages.size(), 3u);
    EXPECT_EQ(b.messages[1].replyTo, std::nullopt);
    EXPECT_EQ(b.messages[2].replyTo, std::nullopt);
    EXPECT_EQ(b.report.replies, 0);
    EXPECT_EQ(b.messages[0].reactions.size(), 1u);
    // The like aimed at G3 has no message to land on because that row is undated, so it counts as
    // unmatched, while the love on G1 is attached as usual.
    EXPECT_EQ(b.report.reactionsUnmatched, 1);
}

TEST(Reactions, ReplayedPerSender) {
    using K = ReactionKind;
    struct Case {
        const char* what;
        std::vector<RawMessage> reactions;  // on message 1
        std::vector<Standing> standing;
        // removed counts removals that took a standing reaction away. unmatched counts reactions
        // whose target leads to no message. A removal that finds its message but nothing standing
        // adds to neither.
        std::int64_t removed, unmatched;
    };
    const Case cases[] = {
        {"a laugh replaces a love of the same sender",
         {reactionAt(10, 2000, 1, 7, 1), reactionAt(11, 2003, 1, 7, 2)},
         {{K::laugh, false, "+15550007"}},
         0,
         0},
        {"one per sender key",
         {reactionAt(10, 2000, 1, 0, 1), reactionAt(11, 2000, 1, 7, 2), reactionAt(12, 2000, 1, 8, 3)},
         {{K::love, true, std::nullopt}, {K::love, false, "+15550007"}, {K::love, false, "+15550008"}},
         0,
         0},
        {"a removal of another kind takes the reaction away",
         {reactionAt(10, 2000, 1, 7, 1), reactionAt(11, 3001, 1, 7, 2)},
         {},
         1,
         0},
        {"a removal with nothing standing counts nothing", {reactionAt(10, 3000, 1, 7, 1)}, {}, 0, 0},
        {"an earlier removal does not withdraw a later reaction",
         {reactionAt(11, 3000, 1, 7, 1), reactionAt(10, 2000, 1, 7, 2)},
         {{K::love, false, "+15550007"}},
         0,
         0},
        {"another sender's removal leaves it standing",
         {reactionAt(10, 2000, 1, 7, 1), reactionAt(11, 3000, 1, 0, 2)},
         {{K::love, false, "+15550007"}},
         0,
         0},
        {"the user's reactions share one key whatever the handle",
         {reactionAt(10, 2000, 1, 0, 1),
          [] {
              RawMessage r = reactionAt(11, 3000, 1, 0, 2);
              // The row is built with handle 0, as the user's own, and only then given handle 7.
              // It must still withdraw the user's earlier love, so the sender key has to look at
              // who sent the row before it looks at the handle.
              r.handleID = 7;
              return r;
          }()},
         {},
         1,
         0},
        {"a sticker placed on the message", {reactionAt(10, 1000, 1, 7, 1)}, {{K::sticker, false, "+15550007"}}, 0, 0},
        {"an unknown handle leaves the reactor unnamed", {reactionAt(10, 2001, 1, 42, 1)}, {{K::like, false, {}}}, 0, 0},
        {"targets that point nowhere",
         {[] {
              RawMessage r = reactionAt(10, 2000, 1, 7, 1);
              r.associatedGUID = "";
              return r;
          }(),
          [] {
              RawMessage r = reactionAt(11, 2000, 1, 7, 1);
              // A part prefix with nothing behind it strips down to an empty identifier, which
              // must count as unmatched just like the empty and absent targets beside it.
              r.associatedGUID = "p:0/";
              return r;
          }(),
          [] {
              RawMessage r = reactionAt(12, 2000, 1, 7, 1);
              r.associatedGUID.reset();
              return r;
          }(),
          reactionAt(13, 2000, 99, 7, 1)},
         {},
         0,
         4},
    };
    for (const auto& c : cases) {
        // The second message receives no reaction in any case, so the check on messages[1] catches
        // a reaction attached to the wrong message.
        std::vector<RawMessage> rows{textRow(1), textRow(2)};
        rows.insert(rows.end(), c.reactions.begin(), c.reactions.end());
        const auto b = build(rows, {}, kHandles);
        ASSERT_EQ(b.messages.size(), 2u) << c.what;
        EXPECT_EQ(standingOn(b.messages[0]), c.standing) << c.what;
        EXPECT_TRUE(b.messages[1].reactions.empty()) << c.what;
        // The report counts what still stands after the replay, not the rows read: a laugh that
        // replaces a love is two rows but one reaction.
        EXPECT_EQ(b.report.reactions, std::int64_t(c.standing.size())) << c.what;
        EXPECT_EQ(b.report.reactionsRemoved, c.removed) << c.what;
        EXPECT_EQ(b.report.reactionsUnmatched, c.unmatched) << c.what;
    }
}

TEST(Reactions, EmojiDatesOrderAndRepeats) {
    // This row comes before the like in the input but is dated three seconds later (5 against 2),
    // so the order checked below can only come from sorting by date.
    RawMessage emoji = reactionAt(10, 2006, 1, 7, 5);
    emoji.associatedEmoji = "🎉";
    RawMessage likeWithEmoji = reactionAt(11, 2001, 1, 0, 2);
    likeWithEmoji.associatedEmoji = "🎉";
    RawMessage repeat = reactionAt(12, 2000, 1, 8, 6);
    // Handle 8 has nothing else on message 1, so if this row were not skipped as a duplicate a
    // third reaction would stand there and the size check would fail.
    repeat.guid = "G10";  // repeats the emoji row's identifier
    RawMessage balloonTarget = reactionAt(13, 2004, 2, 8, 1);
    balloonTarget.associatedGUID = "bp:G2";

    const auto b = build({textRow(1), textRow(2), emoji, likeWithEmoji, repeat, balloonTarget}, {}, kHandles);
    const auto& on1 = b.messages[0].reactions;
    ASSERT_EQ(on1.size(), 2u);
    EXPECT_EQ(on1[0].kind, ReactionKind::like);  // earlier date first
    // The like row carries an emoji as well, but the emoji is expected to survive only on the type
    // 2006 reaction.
    EXPECT_EQ(on1[0].emoji, std::nullopt);
    EXPECT_EQ(on1[1].emoji, "🎉");
    EXPECT_LT(on1[0].date, on1[1].date);
    EXPECT_EQ(b.messages[1].reactions.at(0).kind, ReactionKind::emphasize);
    EXPECT_EQ(b.report.duplicatesSkipped, 1);
    EXPECT_EQ(b.report.reactionsUnmatched, 0);
}

TEST(Reactions, TargetIdentifiers) {
    const std::pair<const char*, const char*> cases[] = {
        {"p:0/ABC", "ABC"}, {"bp:ABC", "ABC"}, {"ABC", "ABC"}, {"p:1/x:y/ABC", "ABC"}, {"a:b:c", "b:c"}, {"p:0/", ""},
    };
    // Where there is a slash, the identifier is what follows the last one, so "p:1/x:y/ABC" gives
    // "ABC" despite its inner colon. Without a slash the cut is after the first colon, so "a:b:c"
    // gives "b:c". Plain identifiers pass through unchanged.
    for (const auto& [in, out] : cases) EXPECT_EQ(Extractor::reactionTargetGUID(in), out) << in;
}
