// The extraction run after reading: phases and progress, the report, the
// participants, failures, determinism and the archive's invariants.

#include <gtest/gtest.h>

#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/messages/PersonSummary.hpp"
#include "tests/extract/ExtractTestRows.hpp"

using namespace saylark;
using Extractor::Phase;
using saylark::test::reactionRow;
using saylark::test::textRow;

namespace {

using Reports = std::vector<std::pair<Phase, double>>;

// A single contact with two handles, both of which belong to the one participant.
PersonSummary onePerson() {
    PersonSummary p;
    p.id = "p:5550001";
    p.name = "Ada";
    p.handles = {{"+15550001", Service::iMessage}, {"ada@example.com", Service::iMessage}};
    p.chatIDs = {1};
    return p;
}

PersonSummary group() {
    PersonSummary p;
    p.id = "g:4";
    p.name = "Climbing";
    p.isGroup = true;
    // Four handles but three people: the first and third are one phone number, spelled differently
    // and on different services. Only the first spelling has a name, so the merge has to carry
    // "Ada" over to both.
    p.handles = {{"+1 (555) 000-0001", Service::iMessage},
                 {"bo@example.com", Service::iMessage},
                 {"5550000001", Service::sms},
                 {"+15550000009", Service::sms}};
    p.memberNames = {{"+1 (555) 000-0001", "Ada"}};
    p.chatIDs = {4};
    return p;
}

// The date is fixed, so every call returns an equal value and an archive's source can be compared
// with a fresh one.
SourceInfo source() { return {SourceKind::testData, "Made-up test conversation", Date::fromReference(8e8), 1}; }

// Builds an archive from rows whose handle ids are 1 or 2, or 0 for the user. With `reports`
// given, each progress call is appended to it, so the calls made before an exception remain there
// for the caller; without it the callback stays empty.
ThreadArchive run(const std::vector<RawMessage>& rows, const PersonSummary& person, Reports* reports = nullptr,
                  const Extractor::AttachmentRows& attachments = {}) {
    const Extractor::HandleRows handles{{1, {"+15550001", Service::iMessage}},
                                        {2, {"bo@example.com", Service::iMessage}}};
    Extractor::Progress progress;
    if (reports) progress = [reports](Phase p, double f) { reports->emplace_back(p, f); };
    return Extractor::buildArchive(rows, attachments, handles, person, source(), {}, progress);
}

// Ten rows: six texts, two reactions, one repeat and one group event. Indexes start at 0 but
// identifiers at 1, so rows[4] is G5, a reply to G1. Changing a row here changes the counts
// expected in the report test.
std::vector<RawMessage> chat() {
    std::vector<RawMessage> rows;
    for (int i = 1; i <= 6; ++i) rows.push_back(textRow(i, i % 2 ? "Dinner at 7? https://example.com/menu" : "Sure"));
    rows[1].isFromMe = true;
    rows[3].isFromMe = true;
    rows[5].date += test::nanos(86400);  // the next day: a second session
    rows[2].dateEdited = 5;
    rows[3].dateRetracted = 5;
    rows[4].threadOriginatorGUID = "G1";
    // G1 is among the rows, so this reaction finds its message; the next one points at G99, which
    // is not, and counts as unmatched.
    rows.push_back(reactionRow(7, 2000, "G1", 0));
    rows.push_back(reactionRow(8, 2001, "G99", 1));
    rows.push_back(textRow(1));  // a repeat
    // Row 9 is dated minutes after the first rows, while row 6 was moved a day ahead. Sorted by
    // date, the event therefore comes before row 6.
    RawMessage event = textRow(9, "");
    event.itemType = 2;
    rows.push_back(event);
    return rows;
}

}  // namespace

TEST(ExtractionRun, ReportsEveryPhaseInOrderAndFillsTheReport) {
    Reports reports;
    RawAttachment photo;
    // The row id ties the attachment to message 2. Its path does not exist, so it counts both as
    // an attachment and as a missing one.
    photo.messageRowID = 2;
    photo.rowID = 1;
    photo.filename = "/nonexistent/saylark/IMG_1.jpg";
    photo.mime = "image/jpeg";
    const ThreadArchive a = run(chat(), onePerson(), &reports, {{2, {photo}}});

    // The fractions are compared exactly, so they are written as products that round as the run's
    // own multiplication does. The reading phase is not expected, since the rows are handed in
    // ready.
    const Reports expected{{Phase::decoding, 0},
                           {Phase::decoding, 0},
                           {Phase::detecting, 0},
                           {Phase::organizing, 0},
                           // the topic engine's steps, within the first 85% of organising
                           {Phase::organizing, 0.35 * 0.85},
                           {Phase::organizing, 0.55 * 0.85},
                           {Phase::organizing, 0.85 * 0.85},
                           {Phase::organizing, 0.85},
                           {Phase::organizing, 1.0},
                           {Phase::finishing, 0}};
    EXPECT_EQ(reports, expected);

    ExtractionReport want;
    want.rowsRead = 10;
    want.messages = 6;
    want.fromMe = 2;
    want.fromThem = 4;
    want.textFromColumn = 6;
    want.reactions = 1;
    want.reactionsUnmatched = 1;
    want.attachments = 1;
    want.attachmentsMissing = 1;
    want.systemEvents = 1;
    want.duplicatesSkipped = 1;
    want.edited = 1;
    want.unsent = 1;
    want.replies = 1;
    want.sessions = 2;
    want.topics = 1;  // the everyday topic
    ExtractionReport got = a.report;
    // The elapsed time varies from run to run, so it is checked alone and then zeroed to let the
    // rest be compared as a whole.
    EXPECT_GE(got.seconds, 0);
    got.seconds = 0;
    EXPECT_EQ(got, want);

    EXPECT_EQ(a.title, "Ada");
    EXPECT_EQ(a.meName, "Me");
    EXPECT_EQ(a.meImageData, std::nullopt);
    EXPECT_EQ(a.source, source());
    // The repeated row for G1 says "hello"; finding the link here shows that the first row was
    // kept and the repeat dropped.
    EXPECT_EQ(a.messages[0].links, (std::vector<std::string>{"https://example.com/menu"}));
    EXPECT_TRUE(a.messages[0].flags.contains(MessageFlags::question));
    // Position 6 is the message moved to the next day, which opens the second session, index 1.
    // Position 5 is the group event, its text made from its type.
    EXPECT_EQ(a.messages[6].session, 1);
    EXPECT_EQ(a.messages[5].text, "They named the conversation");
    EXPECT_EQ(ArchiveCheck::firstViolation(a), std::nullopt);
}

// None of the rows can become a message: two reactions without a target, a row dated 0 and one
// whose associated type is 1200. The run still goes through its phases and throws only at the end.
TEST(ExtractionRun, NothingLeftFailsAfterEveryPhase) {
    Reports reports;
    RawMessage undated = textRow(3);
    undated.date = 0;
    RawMessage other = textRow(4);
    other.associatedType = 1200;
    other.associatedGUID = "G1";
    try {
        run({reactionRow(1, 2000, "G1", 1), reactionRow(2, 3000, "G1", 1), undated, other}, onePerson(), &reports);
        // Reached only if the run returns instead of throwing.
        FAIL() << "an archive without messages was made";
    } catch (const SaylarkError& e) {
        EXPECT_EQ(e.errorCase(), SaylarkError::Case::nothingToExtract);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (std::pair<Phase, double>{Phase::finishing, 0}));
    EXPECT_THROW(run({}, onePerson()), SaylarkError);
}

TEST(ExtractionRun, GroupEventsAloneMakeAnArchive) {
    std::vector<RawMessage> rows;
    const struct {
        std::int64_t item, action;
        bool fromMe;
        const char* text;
    } events[] = {
        {1, 0, true, "You added someone to the conversation"},
        {2, 0, false, "They named the conversation"},
        {1, 1, false, "They removed someone from the conversation"},
        {3, 0, false, "They left the conversation"},
        {3, 2, true, "You removed the group photo"},
    };
    for (std::size_t i = 0; i < std::size(events); ++i) {
        // Numbering from 1 gives rising dates, so the archive keeps the table's order and can be
        // compared index by index.
        RawMessage r = textRow(std::int64_t(i + 1), "");
        r.itemType = events[i].item;
        r.groupActionType = events[i].action;
        r.isFromMe = events[i].fromMe;
        rows.push_back(r);
    }
    const ThreadArchive a = run(rows, group());
    ASSERT_EQ(a.messages.size(), std::size(events));
    for (std::size_t i = 0; i < std::size(events); ++i) {
        EXPECT_EQ(a.messages[i].kind, MessageKind::system);
        EXPECT_EQ(a.messages[i].text, events[i].text);
    }
    // Events have their own counter and add nothing to the message totals, yet they are enough to
    // keep the run from failing.
    EXPECT_EQ(a.report.messages, 0);
    EXPECT_EQ(a.report.systemEvents, 5);
    EXPECT_EQ(a.report.fromMe + a.report.fromThem, 0);
    EXPECT_TRUE(a.isGroup);
    EXPECT_EQ(ArchiveCheck::firstViolation(a), std::nullopt);
}

TEST(ExtractionRun, Participants) {
    const auto single = Extractor::makeParticipants(onePerson());
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], (Participant{"p:5550001", "Ada", {"+15550001", "ada@example.com"}, std::nullopt}));

    const auto members = Extractor::makeParticipants(group());
    ASSERT_EQ(members.size(), 3u);
    // The merged person takes the place of the first handle and keeps both spellings. The id uses
    // the ten digits without the country code, which is what makes the two match.
    EXPECT_EQ(members[0], (Participant{"p:5550000001", "Ada", {"+1 (555) 000-0001", "5550000001"}, std::nullopt}));
    EXPECT_EQ(members[1], (Participant{"e:bo@example.com", "bo@example.com", {"bo@example.com"}, std::nullopt}));
    // A number without a name is shown in formatted form, whereas an email address stands as its
    // own name.
    EXPECT_EQ(members[2].name, "+1 (555) 000-0009");
}

TEST(ExtractionRun, TwoRunsDifferOnlyInIdentityAndTiming) {
    const ThreadArchive a = run(chat(), group()), b = run(chat(), group());
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.messages, b.messages);
    EXPECT_EQ(a.sessions, b.sessions);
    EXPECT_EQ(a.topics, b.topics);
    EXPECT_EQ(a.categories, b.categories);
    EXPECT_EQ(a.participants, b.participants);
    EXPECT_EQ(a.language, b.language);
    // The archives are const, so the reports are copied before their timing is cleared.
    ExtractionReport ra = a.report, rb = b.report;
    ra.seconds = rb.seconds = 0;
    EXPECT_EQ(ra, rb);

    // Without a progress callback the run gives the same archive.
    const ThreadArchive quiet = Extractor::buildArchive(
        chat(), {}, {{1, {"+15550001", Service::iMessage}}, {2, {"bo@example.com", Service::iMessage}}}, group(),
        source());
    EXPECT_EQ(quiet.messages, a.messages);
}

TEST(ExtractionRun, PhasesLabelsAndTopicProgress) {
    const std::pair<Phase, const char*> phases[] = {{Phase::reading, "Reading messages"},
                                                    {Phase::decoding, "Decoding text"},
                                                    {Phase::detecting, "Finding links, places and plans"},
                                                    {Phase::organizing, "Finding topics"},
                                                    {Phase::finishing, "Finishing"}};
    // The raw value of a phase is the text shown to the user, and it must convert back to the same
    // phase. The enumerator's own name is not accepted.
    for (const auto& [phase, text] : phases) {
        EXPECT_EQ(rawValue(phase), text);
        EXPECT_EQ(fromRawValue<Phase>(text), phase);
    }
    EXPECT_EQ(fromRawValue<Phase>("finishing"), std::nullopt);
    EXPECT_EQ(Extractor::Options{}, (Extractor::Options{10800, true}));

    // The first three labels ignore the path; only a database file is labelled with its file name.
    EXPECT_EQ(Extractor::sourceLabel(SourceKind::macMessages, "/x/chat.db"), "Messages on this Mac");
    EXPECT_EQ(Extractor::sourceLabel(SourceKind::iphoneBackup, "/x/3d0d7e5f"), "iPhone backup");
    EXPECT_EQ(Extractor::sourceLabel(SourceKind::testData, "/x/t.db"), "Made-up test conversation");
    EXPECT_EQ(Extractor::sourceLabel(SourceKind::databaseFile, "/home/u/Old Phone.db"), "Old Phone.db");

    Reports reports;
    // The forwarder scales the topic engine's fraction to the first 85% of the organising phase:
    // 0.35 becomes 0.2975, and a finished engine reports 0.85.
    const auto forward = Extractor::topicProgress([&](Phase p, double f) { reports.emplace_back(p, f); });
    for (double f : {0.35, 0.55, 0.85, 1.0}) forward(f);
    ASSERT_EQ(reports.size(), 4u);
    const double expected[] = {0.2975, 0.4675, 0.7225, 0.85};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(reports[i].first, Phase::organizing);
        EXPECT_DOUBLE_EQ(reports[i].second, expected[i]);
    }
    Extractor::topicProgress({})(0.5);  // without a callback: nothing, no crash
}
