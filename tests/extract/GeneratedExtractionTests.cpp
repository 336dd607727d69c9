// The extraction run end to end on databases of every schema generation,
// each with and without a write-ahead log, made by make-db: every entry of
// the people list extracted, its report counted against what the
// generator's manifest says it wrote, and two runs compared.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/extract/Extractor.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "support/GeneratedDatabase.hpp"

namespace saylark {
namespace {

constexpr std::uint64_t kSeed = 11;
constexpr std::int64_t kRows = 700;

std::string kindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::text: return "text";
    case MessageKind::media: return "media";
    case MessageKind::audio: return "audio";
    case MessageKind::sticker: return "sticker";
    case MessageKind::app: return "app";
    case MessageKind::system: return "system";
    }
    return "?";
}

// The report's counters that the manifest states, by the manifest's names.
void expectReportMatches(const ExtractionReport& r, const test::GeneratedCounts& c) {
    const std::pair<const char*, std::int64_t> pairs[] = {
        {"rows", r.rowsRead},
        {"messages", r.messages},
        {"fromMe", r.fromMe},
        {"fromThem", r.fromThem},
        {"systemEvents", r.systemEvents},
        {"textFromColumn", r.textFromColumn},
        {"textFromBody", r.textFromBody},
        {"emptyNoAttachment", r.emptyNoAttachment},
        {"reactionsStanding", r.reactions},
        {"reactionsRemoved", r.reactionsRemoved},
        {"reactionsUnmatched", r.reactionsUnmatched},
        {"replies", r.replies},
        {"edited", r.edited},
        {"unsent", r.unsent},
        {"attachments", r.attachments},
        {"attachmentsMissing", r.attachmentsMissing},
        {"otherAssociated", r.otherAssociated},
        {"duplicates", r.duplicatesSkipped},
    };
    for (const auto& [name, value] : pairs) EXPECT_EQ(value, c[name]) << name;
    // Every body the generator writes is one both decoders read alike.
    EXPECT_EQ(r.undecodable, 0);
    EXPECT_EQ(r.decoderMismatches, 0);
    EXPECT_GE(r.decodedByFoundation + r.decodedByOwn, r.textFromBody);
}

class GeneratedExtraction : public testing::TestWithParam<std::tuple<std::string, bool>> {
protected:
    test::GenerateSettings settings() const { return {std::get<0>(GetParam()), kSeed, kRows, std::get<1>(GetParam())}; }
};

TEST_P(GeneratedExtraction, EveryEntryReportsWhatTheGeneratorWrote) {
    SAYLARK_REQUIRE_GENERATED(gen, settings());
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    const auto people = db.listPeople(test::addressBookOf(gen));
    ASSERT_FALSE(people.empty());
    test::GeneratedCounts all;
    for (const PersonSummary& person : people) {
        SCOPED_TRACE(person.id + " " + person.name);
        const ThreadArchive archive = Extractor::extract(person, db);
        const auto counts = gen.countsOf(person.chatIDs);
        all.add(counts);
        expectReportMatches(archive.report, counts);

        EXPECT_EQ(archive.title, person.name);
        EXPECT_EQ(archive.isGroup, person.isGroup);
        EXPECT_EQ(archive.source.kind, SourceKind::databaseFile);
        EXPECT_EQ(archive.source.label, "chat.db");
        EXPECT_EQ(archive.source.chatCount, static_cast<std::int64_t>(person.chatIDs.size()));
        EXPECT_EQ(static_cast<std::int64_t>(archive.messages.size()), counts["messages"] + counts["systemEvents"]);
        EXPECT_EQ(archive.report.sessions, static_cast<std::int64_t>(archive.sessions.size()));
        EXPECT_EQ(archive.report.topics, static_cast<std::int64_t>(archive.topics.size()));
        const auto violation = ArchiveCheck::firstViolation(archive);
        EXPECT_FALSE(violation) << *violation;

        std::map<std::string, std::int64_t> kinds;
        for (const Message& m : archive.messages) ++kinds[kindName(m.kind)];
        EXPECT_EQ(kinds, counts.kinds);
    }
    // The entries cover every row of the database once.
    EXPECT_EQ(all["rows"], gen.messages);
}

TEST_P(GeneratedExtraction, TwoRunsDifferOnlyInIdentityAndTiming) {
    SAYLARK_REQUIRE_GENERATED(gen, settings());
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    const auto people = db.listPeople(test::addressBookOf(gen));
    ASSERT_FALSE(people.empty());
    // The entry with the most messages, and a group.
    std::vector<const PersonSummary*> chosen{&people.front()};
    for (const auto& p : people)
        if (p.isGroup) {
            chosen.push_back(&p);
            break;
        }
    for (const PersonSummary* person : chosen) {
        SCOPED_TRACE(person->id);
        ThreadArchive a = Extractor::extract(*person, db);
        ThreadArchive b = Extractor::extract(*person, db, {}, [](Extractor::Phase, double) {});
        EXPECT_NE(a.id, b.id);
        for (ThreadArchive* x : {&a, &b}) {
            x->id = UUID{};
            x->source.extractedAt = Date{};
            x->report.seconds = 0;
        }
        EXPECT_TRUE(ArchiveJSON::encode(a) == ArchiveJSON::encode(b));
    }
}

// The run reads the rows and prepares them on other threads at once, in
// batches; preparing them after the whole read must give the same archive,
// byte for byte, on a conversation of many batches.
TEST(GeneratedExtraction, ReadingWhilePreparingGivesTheSameArchive) {
    SAYLARK_REQUIRE_GENERATED(gen, (test::GenerateSettings{"modern", kSeed, 12000, false}));
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    const auto people = db.listPeople(test::addressBookOf(gen));
    ASSERT_FALSE(people.empty());
    const PersonSummary& person = people.front();
    ThreadArchive streamed = Extractor::extract(person, db);
    ASSERT_GT(streamed.report.rowsRead, 3000) << "too few rows for several batches";

    const RawThread thread = db.readThread(person.chatIDs);
    SourceInfo source = streamed.source;
    ThreadArchive whole = Extractor::buildArchive(thread.messages, thread.attachments, thread.handles, person, source);
    for (ThreadArchive* x : {&streamed, &whole}) {
        x->id = UUID{};
        x->report.seconds = 0;
    }
    EXPECT_TRUE(ArchiveJSON::encode(streamed) == ArchiveJSON::encode(whole));
}

std::string caseName(const testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
    return std::get<0>(info.param) + (std::get<1>(info.param) ? "_wal" : "");
}

INSTANTIATE_TEST_SUITE_P(Generations, GeneratedExtraction,
                         testing::Combine(testing::ValuesIn(test::kSchemaGenerations), testing::Bool()), caseName);

}  // namespace
}  // namespace saylark
