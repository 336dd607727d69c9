// Messages made from raw rows: repeats, associated rows, dates, texts from
// the column or the body, edits and unsends, kinds, services, subjects and
// effects, and the order of the walk.

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <functional>
#include <limits>

#include "SaylarkCore/messages/AppleTime.hpp"
#include "tests/extract/ExtractTestRows.hpp"
#include "tests/support/TestSupport.hpp"

using namespace saylark;
using saylark::test::build;
using saylark::test::textRow;

namespace {

// A text column holding nothing but this counts as having no text, so the body is read instead,
// and a subject of only this is dropped.
const std::string kObject = "\xEF\xBF\xBC";  // U+FFFC

// A 13-byte body only the byte scanner reads: the class name, '+', a length
// and three letters.
Bytes scannerOnlyBody() {
    // The literal is split after \x03 because a hex escape takes in every hex digit that follows,
    // and a, b and c are hex digits. The length byte 3 must match the three letters.
    const std::string s = std::string("NSString") + "+\x03" + "abc";
    return Bytes(s.begin(), s.end());
}

// Gives the smallest summary that sets one flag: "rp" makes {"rp": [0]} and "ec" makes {"ec":
// {"0": [0]}}.
Bytes summaryWith(const char* key) {
    plist_t d = plist_new_dict();
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_uint(0));
    plist_t value = list;
    // The flag for ec is read from a dictionary, so the list is wrapped in one; a bare list under
    // ec would set nothing.
    if (std::string(key) == "ec") {
        value = plist_new_dict();
        plist_dict_set_item(value, "0", list);
    }
    plist_dict_set_item(d, key, value);
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(d, &data, &length);
    Bytes out(data, data + length);
    std::free(data);
    // Frees the nested nodes too, since each was handed to its parent; the bytes have already been
    // copied to out.
    plist_free(d);
    return out;
}

// The message argument must equal the row id of the message that is to own the attachment. A null
// mime leaves the column unset, as the sticker cases below do.
RawAttachment attachmentRow(std::int64_t message, std::int64_t id, const char* mime, bool sticker) {
    RawAttachment a;
    a.messageRowID = message;
    a.rowID = id;
    a.filename = "/nonexistent/saylark-test/file" + std::to_string(id);
    if (mime != nullptr) a.mime = mime;
    a.totalBytes = 10;
    a.isSticker = sticker;
    return a;
}

}  // namespace

// Of nine rows, four become messages. Row 2 repeats the identifier G1 and sameRow repeats row id
// 4, which makes the two duplicates. Empty identifiers do not count as repeats of one another, so
// emptyA and emptyB both stay. The undated row gives no message.
TEST(MessagesFromRows, RepeatsAndAssociatedRows) {
    RawMessage sameGuid = textRow(2);
    sameGuid.guid = "G1";
    RawMessage emptyA = textRow(3), emptyB = textRow(4), sameRow = textRow(4);
    emptyA.guid.clear();
    emptyB.guid.clear();
    sameRow.guid.clear();
    RawMessage undatedReaction = test::reactionRow(5, 2001, "G1", 1);
    undatedReaction.date = 0;
    RawMessage otherWithTarget = textRow(6), otherWithoutTarget = textRow(7);
    // An associated type that is no reaction is counted apart and dropped when it names a target,
    // as row 6 does. With an empty target, row 7 is kept as an ordinary message.
    otherWithTarget.associatedType = otherWithoutTarget.associatedType = 1500;
    otherWithTarget.associatedGUID = "bp:G1";
    otherWithoutTarget.associatedGUID = "";
    RawMessage undated = textRow(8);
    undated.date = 0;

    const auto b = build(
        {textRow(1), sameGuid, emptyA, emptyB, sameRow, undatedReaction, otherWithTarget, otherWithoutTarget, undated});
    std::vector<std::string> guids;
    for (const auto& m : b.messages) guids.push_back(m.guid.str());
    EXPECT_EQ(guids, (std::vector<std::string>{"G1", "", "", "G7"}));
    EXPECT_EQ(b.report.duplicatesSkipped, 2);
    EXPECT_EQ(b.report.otherAssociated, 1);
    EXPECT_EQ(b.report.reactions, 1);  // the undated like takes its target's date
    EXPECT_EQ(b.messages[0].reactions.at(0).date, b.messages[0].date);
    // A message's id is its position in the finished list, not its row id.
    for (std::size_t i = 0; i < b.messages.size(); ++i) EXPECT_EQ(b.messages[i].id, std::int64_t(i));
}

// Row ids close together or far apart, at the ends of their range: a row id
// taken once is a repeat the second time, wherever it lies.
TEST(MessagesFromRows, RepeatedRowIDsWhateverTheirSpread) {
    // The sets cover neighbouring ids, ids on both sides of 64, a negative one beside a very large
    // one, and both ends of the 64-bit range. In the last set the distance from smallest to
    // largest does not fit in a signed 64-bit integer, so code that sizes something by that spread
    // must not subtract blindly.
    const std::vector<std::vector<std::int64_t>> idSets = {
        {5, 6, 7},
        {1, 64, 65, 4096 * 64},
        {-3, 1'000'000'000'000'000, 2},
        {std::numeric_limits<std::int64_t>::min(), 0, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& ids : idSets) {
        std::vector<RawMessage> rows;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // The two rows get different identifiers, such as G1 and G11, so the row id alone can
            // mark the second as a repeat.
            RawMessage first = textRow(std::int64_t(i + 1)), again = textRow(std::int64_t(i + 11));
            first.rowID = again.rowID = ids[i];
            rows.push_back(first);
            rows.push_back(again);  // a later row of the same id, another identifier
        }
        const auto b = build(rows);
        EXPECT_EQ(b.messages.size(), ids.size()) << ids.front();
        EXPECT_EQ(b.report.duplicatesSkipped, std::int64_t(ids.size())) << ids.front();
        // The earlier row of each pair survives, and the order follows the dates: in the third
        // set, row id 2 still comes after the far larger one.
        for (std::size_t i = 0; i < b.messages.size(); ++i) EXPECT_EQ(b.messages[i].guid, "G" + std::to_string(i + 1));
    }
}

// A raw date up to 100000000000 is read as seconds and anything above it as nanoseconds. So G1
// lies 1e11 seconds after the reference date and comes last, while G2, whose raw value is one
// higher, lies about 100 seconds after it and comes second. Negative dates are kept.
TEST(MessagesFromRows, DatesInSecondsAndNanosecondsAndTheWalkOrder) {
    RawMessage secondsLimit = textRow(1), nanosJustAbove = textRow(2), beforeEpoch = textRow(3);
    secondsLimit.date = 100000000000;
    nanosJustAbove.date = 100000000001;
    beforeEpoch.date = -60;
    // An old row in seconds between two new ones in nanoseconds, and two rows
    // of the same time, told apart by row id.
    RawMessage oldSeconds = textRow(10), newA = textRow(11), newB = textRow(12), tieLow = textRow(21),
               tieHigh = textRow(20);
    // Raw values cannot be compared across the two units: 500000000 is far smaller than the
    // nanosecond values of its neighbours, yet G10 belongs between G11 and G12. Rows must be
    // ordered by the converted date.
    oldSeconds.date = 500000000;
    newA.date = test::nanos(499999999.5);
    newB.date = test::nanos(500000000.5);
    tieLow.date = tieHigh.date = test::nanos(600000000);
    // With this, tieLow (G21) has row id 30 and tieHigh (G20) has 20, so G20 comes first although
    // it stands later in the input.
    tieLow.rowID = 30;

    const auto b = build({secondsLimit, nanosJustAbove, beforeEpoch, oldSeconds, newA, newB, tieLow, tieHigh});
    std::vector<std::string> order;
    for (const auto& m : b.messages) order.push_back(m.guid.str());
    EXPECT_EQ(order, (std::vector<std::string>{"G3", "G2", "G11", "G10", "G12", "G20", "G21", "G1"}));
    EXPECT_EQ(b.messages[0].date.secondsSinceReferenceDate, -60);
    // The nanosecond value goes through a division, so it is compared with a tolerance; the dates
    // given in seconds must come out exactly.
    EXPECT_DOUBLE_EQ(b.messages[1].date.secondsSinceReferenceDate, 100.000000001);
    EXPECT_EQ(b.messages.back().date.secondsSinceReferenceDate, 1e11);
    for (std::size_t i = 1; i < b.messages.size(); ++i) EXPECT_LE(b.messages[i - 1].date, b.messages[i].date);
}

// Rows are prepared in batches and each batch is let go once the walk has
// taken its rows: rows far out of time order, repeats and reactions in
// other batches than their first rows and targets must come out as from one
// list.
TEST(MessagesFromRows, RowsSpreadOverManyBatches) {
    constexpr int kRows = 2600;  // three batches
    std::vector<RawMessage> rows;
    // Rows are read newest first, G2600 down to G1, so the walk has to start in the last batch and
    // work back to the first.
    for (int i = 0; i < kRows; ++i) rows.push_back(textRow(kRows - i, "text " + std::to_string(kRows - i)));
    // The earliest row again under a new row id, and row 1's id later again.
    RawMessage repeatedGuid = textRow(kRows + 1, "repeat");
    // Its date is later than that of the real G1 but it is read long before it. Whichever row is
    // walked first wins, so the one read near the end must be kept.
    repeatedGuid.guid = "G1";
    RawMessage repeatedRow = textRow(1, "repeat");
    repeatedRow.guid = "G-other";
    // The borrowed date puts this row after the real row 1 in the walk; with its own date it would
    // tie with it on both date and row id.
    repeatedRow.date = textRow(kRows + 5).date;
    // These inserts land near the front, in another batch than the rows they repeat. They leave
    // the first element in place, which the like below relies on.
    rows.insert(rows.begin() + 10, repeatedGuid);
    rows.insert(rows.begin() + 20, repeatedRow);
    // An undated row, walked first, and a late row with its identifier; a
    // like on the last message, read in the last batch, walked last.
    RawMessage undated = textRow(kRows + 3), sameAsUndated = textRow(kRows + 4);
    // An undated row yields no message but still claims its identifier. The dated row sharing it
    // is therefore skipped as a repeat, and neither appears in the result.
    undated.date = 0;
    undated.guid = sameAsUndated.guid = "G-undated";
    rows.push_back(undated);
    rows.insert(rows.begin() + 30, sameAsUndated);
    RawMessage like = test::reactionRow(kRows + 2, 2000, "G" + std::to_string(kRows), 0);
    // The first row is still G2600, the target, so the like comes one raw unit after the message
    // it belongs to.
    like.date = rows.front().date + 1;
    rows.push_back(like);

    const auto b = build(rows);
    ASSERT_EQ(b.messages.size(), std::size_t(kRows));
    // The three are the second G1, the second row 1 and the dated row with the undated one's
    // identifier.
    EXPECT_EQ(b.report.duplicatesSkipped, 3);
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(b.messages[i].id, i);
        EXPECT_EQ(b.messages[i].guid, "G" + std::to_string(i + 1));
        // The text shows which row survived: a repeat that won would bring "repeat" here.
        EXPECT_EQ(b.messages[i].text, "text " + std::to_string(i + 1));
    }
    ASSERT_EQ(b.messages.back().reactions.size(), 1u);
    EXPECT_TRUE(b.messages.back().reactions[0].fromMe);
}

TEST(MessagesFromRows, TextFromTheColumnOrTheBody) {
    SAYLARK_REQUIRE_FIXTURE(wordPath, "real/streamtyped/AttributedBodyTextOnly");
    SAYLARK_REQUIRE_FIXTURE(blankPath, "real/streamtyped/Blank");
    const Bytes word = test::readBytes(wordPath), blank = test::readBytes(blankPath);
    // Bytes that neither decoder can read, so the message is counted as undecodable and, having no
    // attachment, as empty too.
    const Bytes garbage(40, 0x11);

    struct Case {
        const char* what;
        std::optional<std::string> column;
        std::optional<Bytes> body;
        bool verify;
        std::string text;
        ExtractionReport counts;  // only the text counters are compared
    };
    // Sets the six text counters and leaves the rest of the report at its defaults, so whole
    // reports can be compared.
    auto counts = [](int column, int body, int foundation, int own, int undecodable, int empty) {
        ExtractionReport r;
        r.textFromColumn = column;
        r.textFromBody = body;
        r.decodedByFoundation = foundation;
        r.decodedByOwn = own;
        r.undecodable = undecodable;
        r.emptyNoAttachment = empty;
        return r;
    };
    // The body is not even decoded when the column has text, so the first case leaves both decoder
    // counters at zero. A blank body counts as decoded but not as a source of text, and the
    // message is then empty. An absent column, an empty one and one with just a placeholder all
    // lead to the body.
    const Case cases[] = {
        {"column wins", "  hi  ", word, true, "  hi  ", counts(1, 0, 0, 0, 0, 0)},
        {"placeholder column, body word", kObject, word, true, "Noter test", counts(0, 1, 1, 0, 0, 0)},
        {"same with one decoder", kObject, word, false, "Noter test", counts(0, 1, 1, 0, 0, 0)},
        {"blank body", std::nullopt, blank, true, "", counts(0, 0, 1, 0, 0, 1)},
        {"scanner only", std::nullopt, scannerOnlyBody(), true, "abc", counts(0, 1, 0, 1, 0, 0)},
        {"scanner only, one decoder", std::nullopt, scannerOnlyBody(), false, "abc", counts(0, 1, 0, 1, 0, 0)},
        {"unreadable body", std::nullopt, garbage, true, "", counts(0, 0, 0, 0, 1, 1)},
        {"unreadable body, one decoder", "", garbage, false, "", counts(0, 0, 0, 0, 1, 1)},
        {"nothing at all", std::nullopt, std::nullopt, true, "", counts(0, 0, 0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        RawMessage r = textRow(1);
        r.text = c.column;
        r.body = c.body;
        Extractor::Options options;
        // With or without the check by a second decoder, the text and the counters must be the
        // same; the cases come in pairs for this.
        options.verifyDecoders = c.verify;
        const auto b = build({r}, {}, {}, options);
        ASSERT_EQ(b.messages.size(), 1u) << c.what;
        EXPECT_EQ(b.messages[0].text, c.text) << c.what;
        // Passing the real report through counts() drops its other fields, which would otherwise
        // break the comparison.
        ExtractionReport got =
            counts(int(b.report.textFromColumn), int(b.report.textFromBody), int(b.report.decodedByFoundation),
                   int(b.report.decodedByOwn), int(b.report.undecodable), int(b.report.emptyNoAttachment));
        EXPECT_EQ(got, c.counts) << c.what;
        // A body that just one decoder can read is no mismatch, as the scanner-only case with
        // checking on shows.
        EXPECT_EQ(b.report.decoderMismatches, 0) << c.what;
    }
}

// A retraction date settles it: the message is unsent and not edited, whatever else is set. An rp
// summary means unsent only once the text is gone; while text remains, it takes an edit date to
// mark the message, and then as edited. An ec summary marks an edit by itself, and an unreadable
// summary changes nothing.
TEST(MessagesFromRows, EditedAndUnsent) {
    struct Case {
        const char* what;
        std::function<void(RawMessage&)> change;
        bool edited, unsent;
    };
    const Case cases[] = {
        {"plain", [](RawMessage&) {}, false, false},
        {"retracted date with text kept", [](RawMessage& r) { r.dateRetracted = 5; }, false, true},
        {"retracted date beats an edit", [](RawMessage& r) { r.dateRetracted = 5, r.dateEdited = 9; }, false, true},
        {"summary rp with text", [](RawMessage& r) { r.summaryInfo = summaryWith("rp"); }, false, false},
        {"summary rp with text, edit date", [](RawMessage& r) { r.summaryInfo = summaryWith("rp"), r.dateEdited = 9; },
         true, false},
        {"summary rp, emptied", [](RawMessage& r) { r.summaryInfo = summaryWith("rp"), r.text.reset(); }, false, true},
        {"summary ec", [](RawMessage& r) { r.summaryInfo = summaryWith("ec"); }, true, false},
        {"unreadable summary",
         [](RawMessage& r) {
             r.summaryInfo = Bytes{1, 2, 3};
         },
         false, false},
    };
    for (const auto& c : cases) {
        RawMessage r = textRow(1);
        c.change(r);
        const auto b = build({r});
        EXPECT_EQ(b.messages.at(0).edited, c.edited) << c.what;
        EXPECT_EQ(b.messages.at(0).unsent, c.unsent) << c.what;
        EXPECT_EQ(b.report.emptyNoAttachment, 0) << c.what;  // an unsent message is not an empty one
    }
}

TEST(MessagesFromRows, KindsAppNamesAndSystemSentences) {
    struct Case {
        const char* what;
        std::function<void(RawMessage&)> change;
        std::vector<RawAttachment> attachments;
        MessageKind kind;
        std::string text;
        std::optional<std::string> app;
    };
    // The kinds are tried in order. An item type or a group action makes a system row, whose own
    // text wins over the made-up sentence. Audio beats a balloon and then has no app name. A link
    // balloon stays text. Attachments decide the kind when no text is left: stickers alone give
    // sticker, and one photo among them gives media.
    const Case cases[] = {
        {"group photo by me",
         [](RawMessage& r) { r.itemType = 3, r.groupActionType = 1, r.isFromMe = true, r.text.reset(); },
         {},
         MessageKind::system,
         "You changed the group photo",
         std::nullopt},
        {"action without item type",
         [](RawMessage& r) { r.groupActionType = 2, r.text.reset(); },
         {},
         MessageKind::system,
         "Conversation update",
         std::nullopt},
        {"system row keeps its text",
         [](RawMessage& r) { r.itemType = 2, r.text = "Trip"; },
         {},
         MessageKind::system,
         "Trip",
         std::nullopt},
        {"audio with a balloon",
         [](RawMessage& r) { r.isAudio = true, r.balloonBundleID = "com.apple.Handwriting", r.text.reset(); },
         {attachmentRow(1, 1, "audio/x-caf", false)},
         MessageKind::audio,
         "",
         std::nullopt},
        {"rich link",
         [](RawMessage& r) { r.balloonBundleID = "com.apple.messages.URLBalloonProvider"; },
         {},
         MessageKind::text,
         "hello",
         std::nullopt},
        {"app",
         [](RawMessage& r) { r.balloonBundleID = "x:com.example.findmy.poll", r.text = kObject; },
         {},
         MessageKind::app,
         "",
         "Find My"},
        {"two stickers",
         [](RawMessage& r) { r.text = kObject + kObject; },
         {attachmentRow(1, 1, nullptr, true), attachmentRow(1, 2, nullptr, true)},
         MessageKind::sticker,
         "",
         std::nullopt},
        {"a sticker and a photo",
         [](RawMessage& r) { r.text.reset(); },
         {attachmentRow(1, 1, nullptr, true), attachmentRow(1, 2, "image/jpeg", false)},
         MessageKind::media,
         "",
         std::nullopt},
        {"text with a photo",
         [](RawMessage&) {},
         {attachmentRow(1, 1, "image/jpeg", false)},
         MessageKind::text,
         "hello",
         std::nullopt},
    };
    for (const auto& c : cases) {
        RawMessage r = textRow(1);
        c.change(r);
        Extractor::AttachmentRows attachments;
        // The map is keyed by message row id, and 1 matches both textRow(1) and the rows from
        // attachmentRow. Without attachments no entry is made.
        if (!c.attachments.empty()) attachments[1] = c.attachments;
        const auto b = build({r}, attachments);
        const Message& m = b.messages.at(0);
        EXPECT_EQ(m.kind, c.kind) << c.what;
        EXPECT_EQ(m.text, c.text) << c.what;
        EXPECT_EQ(m.app, c.app) << c.what;
        EXPECT_EQ(m.attachments.size(), c.attachments.size()) << c.what;
    }
}

TEST(MessagesFromRows, HandlesServicesSubjectsAndEffects) {
    const Extractor::HandleRows handles{{1, {"a@example.com", Service::iMessage}}, {2, {"+15550002", Service::sms}}};
    struct Case {
        const char* what;
        std::function<void(RawMessage&)> change;
        std::optional<std::string> handle;
        Service service;
        std::optional<std::string> subject, effect;
    };
    // The row's own service comes first, then that of its handle, then other. An empty service
    // column still counts as given, so it yields other and not the iMessage of handle 1. Handle 9
    // is not in the table, so that message has neither a handle nor a known service.
    const Case cases[] = {
        {"row service", [](RawMessage& r) { r.service = "SMS"; }, "a@example.com", Service::sms, {}, {}},
        {"empty service column", [](RawMessage& r) { r.service = ""; }, "a@example.com", Service::other, {}, {}},
        {"the handle's service",
         [](RawMessage& r) { r.service.reset(), r.handleID = 2; },
         "+15550002",
         Service::sms,
         {},
         {}},
        {"no handle at all", [](RawMessage& r) { r.service.reset(), r.handleID = 9; }, {}, Service::other, {}, {}},
        {"subject and effect",
         [](RawMessage& r) { r.subject = " Hi ", r.expressiveStyle = "com.apple.MobileSMS.expressivesend.impact"; },
         "a@example.com", Service::iMessage, " Hi ", "Slam"},
        {"placeholder subject", [](RawMessage& r) { r.subject = kObject; }, "a@example.com", Service::iMessage, {}, {}},
    };
    for (const auto& c : cases) {
        RawMessage r = textRow(1);
        c.change(r);
        // Copied, because the result of build is gone at the end of this statement and a reference
        // into it would dangle.
        const Message m = build({r}, {}, handles).messages.at(0);
        EXPECT_EQ(m.handle, c.handle) << c.what;
        EXPECT_EQ(m.service, c.service) << c.what;
        EXPECT_EQ(m.subject, c.subject) << c.what;
        EXPECT_EQ(m.effect, c.effect) << c.what;
    }
}

// One row past the second multiple of 2000 shows that progress is reported at rows 0, 2000 and
// 4000 and that no closing call with 1 follows. Comparing the whole list also rules out calls for
// another phase.
TEST(MessagesFromRows, DecodingProgressEvery2000Rows) {
    std::vector<RawMessage> rows;
    for (int i = 0; i < 4001; ++i) rows.push_back(textRow(i));
    std::vector<std::pair<Extractor::Phase, double>> seen;
    test::build(rows, {}, {}, {}, [&](Extractor::Phase p, double f) { seen.emplace_back(p, f); });
    const std::vector<std::pair<Extractor::Phase, double>> expected{{Extractor::Phase::decoding, 0},
                                                                    {Extractor::Phase::decoding, 2000.0 / 4001},
                                                                    {Extractor::Phase::decoding, 4000.0 / 4001}};
    EXPECT_EQ(seen, expected);
}
