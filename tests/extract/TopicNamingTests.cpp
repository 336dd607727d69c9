// Naming topics: display forms, headlines, term ranking, titles, symbols,
// topic order and distinct titles, and the whole run on small conversations
// read with the scripted tagger.

#include "SaylarkCore/extract/TopicEngine.hpp"

#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "tests/extract/ScriptedTagger.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <memory>
#include <set>

namespace saylark::TopicEngine {
namespace {

// One message of a test conversation. The defaults let a case give only the text and get an
// ordinary sent message.
struct Line {
    std::string text;
    MessageKind kind = MessageKind::text;
    bool unsent = false;
};

// A conversation of the given sessions, a minute between messages and a day
// between sessions, with every index and date the archive expects.
struct Conversation {
    std::vector<Message> messages;
    std::vector<Session> sessions;

    explicit Conversation(const std::vector<std::vector<Line>>& lines) {
        double clock = 0;
        for (std::size_t s = 0; s < lines.size(); ++s) {
            Session session;
            session.id = static_cast<std::int64_t>(s);
            session.first = static_cast<std::int64_t>(messages.size());
            for (const Line& line : lines[s]) {
                Message m;
                // The id equals the message's position in the vector. Sessions and headlines refer
                // to messages by this number, so both must come from the same count.
                m.id = static_cast<std::int64_t>(messages.size());
                m.guid = "m" + std::to_string(m.id);
                m.date = Date::fromReference(clock);
                m.text = line.text;
                m.kind = line.kind;
                m.unsent = line.unsent;
                m.session = session.id;
                messages.push_back(m);
                clock += 60;
            }
            session.last = static_cast<std::int64_t>(messages.size()) - 1;
            // Every session needs at least one line. With an empty one, first would point past the
            // last message and this lookup would read out of range.
            session.start = messages[static_cast<std::size_t>(session.first)].date;
            session.end = messages.back().date;
            sessions.push_back(session);
            // The clock already stands a minute past the last message, so the gap is a day and a
            // minute. Messages at 0, 60 and 120 seconds leave it at 180, and the next session
            // starts at 86580.
            clock += 86400;
        }
    }
};

const test::TaggerScript& script() {
    // Static because ScriptedTagger keeps only a reference to its script, so the map must outlive
    // every tagger made from it. Words not listed here are tagged as nouns without a lemma.
    static const test::TaggerScript words = {
        {"cook", {LexicalClass::verb, "cook", NameType::none}},
        {"cooked", {LexicalClass::verb, "cook", NameType::none}},
    };
    return words;
}

TaggerFactory scripted() {
    // Each call makes a tagger of its own, so the language one of them is set to does not reach
    // another; they share only the constant script.
    return [] { return std::make_unique<test::ScriptedTagger>(script()); };
}

struct RunResult {
    std::vector<Topic> topics;
    std::vector<Session> sessions;
    std::vector<double> reports;
};

RunResult run(const Conversation& c) {
    RunResult r;
    // topics() writes topic, headline and keywords into the sessions it is given. Working on a
    // copy leaves the conversation untouched, so the same one can be run again and the results
    // compared.
    r.sessions = c.sessions;
    r.topics = topics(
        c.messages, r.sessions, std::nullopt, [&r](double f) { r.reports.push_back(f); }, scripted());
    return r;
}

void expectSoundArchive(const Conversation& c, const RunResult& r) {
    ThreadArchive archive;
    archive.messages = c.messages;
    archive.sessions = r.sessions;
    archive.topics = r.topics;
    EXPECT_EQ(ArchiveCheck::firstViolation(archive), std::nullopt);
    // A multiset keeps repeats. Its size shows how many placements were made and the set below
    // shows how many distinct sessions they cover; when both equal the session count, every
    // session sits in exactly one topic.
    std::multiset<std::int64_t> placed;
    for (const Topic& t : r.topics) placed.insert(t.sessions.begin(), t.sessions.end());
    EXPECT_EQ(placed.size(), r.sessions.size());
    EXPECT_EQ(std::set<std::int64_t>(placed.begin(), placed.end()).size(), r.sessions.size())
        << "a session in two topics";
    // Writing the bound as t + 1 < size avoids the wrap-around that size - 1 would give on an
    // empty list. The last topic is left out because it alone may be the everyday one.
    for (std::size_t t = 0; t + 1 < r.topics.size(); ++t) EXPECT_FALSE(r.topics[t].isEveryday) << "everyday not last";
}

TEST(TopicNaming, EmptyConversationGivesNoTopicsAndNoReports) {
    const RunResult r = run(Conversation({}));
    EXPECT_TRUE(r.topics.empty());
    EXPECT_TRUE(r.reports.empty());
}

TEST(TopicNaming, SessionsWithoutDocumentsAreOneEverydayTopic) {
    // One session: no term reaches two sessions, so nothing makes a document.
    // A system message still counts towards the topic's messages.
    const Conversation c({{{"dinner tonight at the pizza place"},
                           {"Alex named the group", MessageKind::system},
                           {"sounds great, see you there"}}});
    const RunResult r = run(c);
    // The four steps are reported even though no document was made; only a conversation without
    // sessions reports nothing.
    EXPECT_EQ(r.reports, (std::vector<double>{0.35, 0.55, 0.85, 1.0}));
    ASSERT_EQ(r.topics.size(), 1u);
    const Topic& t = r.topics[0];
    EXPECT_EQ(t.id, 0);
    EXPECT_EQ(t.title, "Everyday chat");
    EXPECT_EQ(t.symbol, "bubble.left.and.bubble.right");
    EXPECT_TRUE(t.isEveryday);
    EXPECT_EQ(t.sessions, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(t.messageCount, 3);
    EXPECT_EQ(t.start, c.sessions[0].start);
    EXPECT_EQ(t.end, c.sessions[0].end);
    EXPECT_EQ(r.sessions[0].topic, 0);
    EXPECT_TRUE(r.sessions[0].keywords.empty()) << "no vocabulary, no keywords";
    EXPECT_EQ(r.sessions[0].headline, 0) << "the first readable message when nothing scores";
    expectSoundArchive(c, r);
}

// Five themes of four sessions each; every theme word is in exactly its
// theme's four sessions, which the vocabulary of twenty sessions admits.
Conversation themed() {
    const std::vector<std::vector<std::string>> themes = {
        {"dinner", "pizza", "sushi", "restaurant"},  {"flight", "hotel", "airport", "passport"},
        {"puppy", "leash", "groomer", "kitten"},     {"concert", "playlist", "festival", "album"},
        {"doctor", "dentist", "pharmacy", "clinic"},
    };
    std::vector<std::vector<Line>> sessions;
    for (int s = 0; s < 20; ++s) {
        // Themes rotate with s % 5, so neighbouring sessions differ in theme and 20 sessions give
        // each theme four. Sessions 0, 5, 10 and 15 are all about food.
        const auto& w = themes[static_cast<std::size_t>(s % 5)];
        // The first theme word occurs three times in a session and the other three twice. The
        // closing system line is there so that the headline check below has something it must not
        // pick.
        sessions.push_back({{w[0] + " " + w[1] + " " + w[2]},
                            {"so about the " + w[1] + " and the " + w[3] + " again"},
                            {w[0] + " " + w[2] + " " + w[3] + " " + w[0]},
                            {"Alex left the conversation", MessageKind::system}});
    }
    return Conversation(sessions);
}

TEST(TopicNaming, ThemedConversationIsDeterministicAndSound) {
    const Conversation c = themed();
    const RunResult first = run(c);
    const RunResult second = run(c);
    EXPECT_EQ(first.topics, second.topics);
    EXPECT_EQ(first.sessions, second.sessions);
    EXPECT_EQ(first.reports, (std::vector<double>{0.35, 0.55, 0.85, 1.0}));
    ASSERT_FALSE(first.topics.empty());
    expectSoundArchive(c, first);
    for (std::size_t t = 0; t < first.topics.size(); ++t) {
        EXPECT_EQ(first.topics[t].id, static_cast<std::int64_t>(t));
        EXPECT_LE(first.topics[t].keywords.size(), 8u);
        // Descending message counts hold only among the ordinary topics. The everyday topic goes
        // last whatever its size, so it is left out of the comparison.
        if (t > 0 && !first.topics[t].isEveryday) {
            EXPECT_GE(first.topics[t - 1].messageCount, first.topics[t].messageCount);
        }
    }
    for (const Session& s : first.sessions) {
        EXPECT_LE(s.keywords.size(), 3u);
        EXPECT_FALSE(s.keywords.empty());
        ASSERT_TRUE(s.headline.has_value());
        // A headline is an index into the whole conversation, not an offset within the session, so
        // it has to lie between the session's first and last message.
        EXPECT_GE(*s.headline, s.first);
        EXPECT_LE(*s.headline, s.last);
        EXPECT_NE(c.messages[static_cast<std::size_t>(*s.headline)].kind, MessageKind::system);
    }
}

// Many sessions in six overlapping themes of made-up words, among them
// sessions of one message, of empty texts and of system messages alone, and
// sessions that tie in their counts.
Conversation mixed() {
    const std::vector<std::string> syllables = {"ka", "lo", "mi", "ne", "su", "t\u00E9", "vo", "ri"};
    // Builds a different word for each n below 64: n % 8 picks the first syllable and n / 8 shifts
    // the second. word(0) is "kanen" and word(9) is "losun". One syllable holds a non-ASCII
    // letter, so some words have more bytes than characters.
    const auto word = [&](std::size_t n) { return syllables[n % 8] + syllables[(n / 8 + 3) % 8] + "n"; };
    std::vector<std::vector<Line>> sessions;
    for (std::size_t s = 0; s < 150; ++s) {
        std::vector<Line> lines;
        // Themes start five words apart but draw on six, so neighbours share one word: theme 0
        // uses words 0 to 5 and the next uses 5 to 10.
        const std::size_t theme = 5 * (s % 6);
        // Shapes repeat every 7 sessions and themes every 6. As these share no factor, every shape
        // meets every theme within 42 sessions.
        switch (s % 7) {
        case 0: lines = {{word(theme) + " tonight?"}}; break;
        case 1: lines = {{""}, {"Alex named the group", MessageKind::system}}; break;
        case 2: lines = {{"Alex left", MessageKind::system}}; break;
        default:
            for (std::size_t m = 0; m < 3 + s % 5; ++m)
                lines.push_back({word(theme + m % 6) + " and " + word(theme + (s + m) % 6) + " with " +
                                 word(theme + (2 * m + 1) % 6) + " again"});
        }
        sessions.push_back(std::move(lines));
    }
    return Conversation(sessions);
}

TEST(TopicNaming, AllProcessorsMatchOneThread) {
    for (const Conversation& c : {themed(), mixed()}) {
        RunResult alone;
        // An arena of one thread makes the parallel work inside run() go serially. The run after
        // it uses the default arena, so any result that depends on scheduling would show up as a
        // difference.
        tbb::task_arena(1).execute([&] { alone = run(c); });
        const RunResult all = run(c);
        // Without several topics the comparison could pass on a single everyday topic and prove
        // little about the clustering.
        ASSERT_GT(all.topics.size(), 2u) << "clusters to compare";
        EXPECT_EQ(all.topics, alone.topics);
        EXPECT_EQ(all.sessions, alone.sessions);
        EXPECT_EQ(all.reports, alone.reports);
    }
}

TEST(TopicNaming, DisplayFormIsTheCommonestSpelling) {
    // NY and Ny are tied at 3, and upper-case "Y" sorts before lower-case "y", so "NY" wins. A
    // term missing from the table is returned as it stands.
    const SurfaceTable surface = {{"ny", {{"NY", 3}, {"Ny", 3}, {"ny", 1}}}, {"pizza", {{"pizza", 1}, {"Pizza", 4}}}};
    EXPECT_EQ(displayForm("ny", surface), "NY");  // tie: first in string order
    EXPECT_EQ(displayForm("pizza", surface), "Pizza");
    EXPECT_EQ(displayForm("sushi", surface), "sushi");
}

TEST(TopicNaming, HeadlineScoresOnlyTextsOfTwelveToTwoHundredTwentyCharacters) {
    const std::unordered_map<std::string, std::int32_t> index = {{"rare", 0}, {"common", 1}};
    const std::vector<float> idf = {3.0f, 1.0f};
    struct Case {
        const char* name;
        std::vector<Line> lines;
        // Terms by message id, given by hand rather than read from the text. Each case has one
        // session, so the id is also the line's position. Only the length of the text matters for
        // scoring, which is why a run of "a" can carry the term "rare".
        std::map<std::int64_t, std::vector<std::string>> perMessage;
        std::optional<std::int64_t> headline;
    };
    const std::string longText(221, 'a');
    const std::string twentyNine = "rare " + std::string(24, 'x');  // 29 characters
    const std::string thirty = "rare " + std::string(25, 'x');
    // With idf 3 for "rare" and 1 for "common", the 29-character line scores 0.8 times what the
    // 30-character one does and loses although it comes first. In the last case the distinct terms
    // add up to 3 + 1 = 4, yet a lone "rare" worth 3 wins, because the repeated term still counts
    // towards the length that dilutes the sum.
    const std::vector<Case> cases = {
        {"11 characters is only the fallback", {{"rare rare x"}}, {{0, {"rare"}}}, 0},
        {"11 characters loses to a scored one",
         {{"rare rare x"}, {"common words here"}},
         {{0, {"rare"}}, {1, {"common"}}},
         1},
        {"221 characters is never scored", {{longText}, {"common words here"}}, {{0, {"rare"}}, {1, {"common"}}}, 1},
        {"under 30 characters scores 0.8", {{twentyNine}, {thirty}}, {{0, {"rare"}}, {1, {"rare"}}}, 1},
        {"equal scores keep the first", {{thirty}, {thirty}}, {{0, {"rare"}}, {1, {"rare"}}}, 0},
        {"repeats dilute", {{thirty}, {thirty}}, {{0, {"rare", "rare"}}, {1, {"rare"}}}, 1},
        {"terms outside the vocabulary add nothing",
         {{thirty}, {"common words here"}},
         {{0, {"other"}}, {1, {"common"}}},
         1},
        {"zero scores fall back to the first readable",
         {{"Joined", MessageKind::system}, {"ok", MessageKind::text, true}, {"ok"}, {"nothing to see here"}},
         {},
         2},
        {"only system and unsent messages",
         {{"Joined the group", MessageKind::system}, {"never mind this", MessageKind::text, true}},
         {},
         std::nullopt},
        // Lengths count characters, not bytes: 11 characters in 12 bytes, and 220 in 221.
        {"11 characters in 12 bytes is not scored",
         {{"rare caf\u00E9 x"}, {"common words here"}},
         {{0, {"rare"}}, {1, {"common"}}},
         1},
        {"220 characters in 221 bytes is scored",
         {{std::string(219, 'a') + "\u00E9"}, {"common words here"}},
         {{0, {"rare"}}, {1, {"common"}}},
         0},
        {"a repeated term is summed once", {{thirty}, {thirty}}, {{0, {"rare", "common", "rare"}}, {1, {"rare"}}}, 1},
    };
    for (const Case& c : cases) {
        const Conversation conversation({c.lines});
        EXPECT_EQ(headline(conversation.sessions[0], conversation.messages, c.perMessage, index, idf), c.headline)
            << c.name;
    }
}

TEST(TopicNaming, ClusterCountsSumVocabularyTermsOfTheSessions) {
    std::vector<SessionTokens> tokens(3);
    tokens[0].counts = {{"pizza", 2}, {"the", 5}};
    tokens[1].counts = {{"pizza", 1}, {"sushi", 4}};
    tokens[2].counts = {{"sushi", 9}};
    const std::unordered_map<std::string, std::int32_t> index = {{"pizza", 0}, {"sushi", 1}};
    // "pizza" adds up to 2 + 1 = 3 over the two sessions. "the" is dropped because the index lacks
    // it, and the 9 of "sushi" in session 2 stay out because that session is not in the cluster.
    EXPECT_EQ(clusterCounts({0, 1}, tokens, index), (TermCounts{{"pizza", 3}, {"sushi", 4}}));
    EXPECT_TRUE(clusterCounts({}, tokens, index).empty());
}

TEST(TopicNaming, RankTermsFavoursClusterTermsRareElsewhereAndNounLike) {
    // A = 10. pizza: 4/8 × ln(10/4 + 1); sushi: 2/8 × ln(10/2 + 1) × 0.7 (not
    // noun-like); beer and wine tie exactly and go in string order.
    const TermCounts counts = {{"pizza", 4}, {"sushi", 2}, {"wine", 1}, {"beer", 1}};
    const TermCounts totals = {{"pizza", 4}, {"sushi", 2}, {"wine", 3}, {"beer", 3}};
    // A count of zero is not noun-like, so "sushi" takes the 0.7 factor even though it has an
    // entry here.
    const TermCounts nouny = {{"pizza", 2}, {"wine", 1}, {"beer", 1}, {"sushi", 0}};
    const double pizza = 0.5 * std::log(10.0 / 4 + 1), sushi = 0.25 * std::log(6.0) * 0.7;
    const double wine = 0.125 * std::log(10.0 / 3 + 1);
    // The expected scores are about 0.63, 0.31 and 0.18. Checking their order first shows that the
    // list below follows from the formula and not from a slip in the test's numbers.
    ASSERT_GT(pizza, sushi);
    ASSERT_GT(sushi, wine);
    EXPECT_EQ(rankTerms(counts, totals, nouny, 10.0), (std::vector<std::string>{"pizza", "sushi", "beer", "wine"}));
    // A term without a conversation total counts as seen once.
    EXPECT_EQ(rankTerms({{"alpha", 1}, {"beta", 1}}, {{"beta", 5}}, {{"alpha", 1}, {"beta", 1}}, 2.0),
              (std::vector<std::string>{"alpha", "beta"}));
}

TEST(TopicNaming, TitlesFromNounLikeNonGenericTerms) {
    struct Case {
        std::vector<std::string> ranked;
        TermCounts nouny;
        std::string title;
    };
    // "tonight", "today", "stuff" and "week" are generic and dropped. The rest are taken in rank
    // order, noun-like ones first choice; if fewer than two are noun-like, all non-generic terms
    // serve, and if none remain the title is "Conversations". The accented literals are split
    // because a hex escape would otherwise swallow the following "c" as another digit.
    const std::vector<Case> cases = {
        {{"tonight", "dinner", "cook", "pizza"}, {{"dinner", 3}, {"pizza", 1}, {"tonight", 2}}, "Dinner & pizza"},
        // Only one noun-like non-generic term: the non-generic terms instead.
        {{"dinner", "cook", "pizza"}, {{"dinner", 3}}, "Dinner & cook"},
        {{"today", "tonight", "stuff"}, {{"today", 1}}, "Conversations"},
        {{"week", "sushi"}, {}, "Sushi"},
        {{"\xC3\xA9"
          "clair",
          "Caf\xC3\xA9"},
         {{"\xC3\xA9"
           "clair",
           1},
          {"Caf\xC3\xA9", 1}},
         "\xC3\x89"
         "clair & Caf\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(title(titleTerms(c.ranked, c.nouny)), c.title) << c.title;
    // Only the first letter of the whole title is raised, so "iPhone" becomes "IPhone" while the
    // second form keeps its own spelling.
    EXPECT_EQ(title({"iPhone", "app"}), "IPhone & app");
    EXPECT_EQ(title({"pizza", "Sushi", "wine"}), "Pizza & Sushi") << "two forms at most";
}

TEST(TopicNaming, SymbolOfTheBestMatchingRow) {
    std::vector<std::string> late(15, "zzz");
    late.push_back("dinner");  // the 16th term is not considered
    // A match at place n adds 1/n to its row. "dinner" in first place gives 1, which beats 1/2 +
    // 1/3 = 0.83 for the two travel words behind it. With no match, or no terms at all, the symbol
    // is "text.bubble".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"dinner", "flight", "hotel"}, "fork.knife"},  // 1 against 1/2 + 1/3
        {{"talk", "flight", "hotel"}, "airplane"},
        {{"rent"}, "house"},  // house and money tie: the earlier row
        {{"season"}, "sportscourt"},
        {{"hello", "there"}, "text.bubble"},
        {{}, "text.bubble"},
        {late, "text.bubble"},
    };
    for (const auto& [ranked, expected] : cases) EXPECT_EQ(symbol(ranked), expected) << expected;
}

TopicOutline outline(std::string title, std::vector<std::string> keywords, std::vector<std::int64_t> sessions,
                     bool everyday = false) {
    return TopicOutline{std::move(title), std::move(keywords), "fork.knife", std::move(sessions), everyday};
}

TEST(TopicNaming, OrderPutsBiggerClustersFirstAndEverydayLast) {
    // The sessions hold 3, 1, 2 and 4 messages. Sessions 2 and 1 together make 3, the same as
    // session 0, which sets up the tie tested below.
    const Conversation c({{{"a"}, {"b"}, {"c"}}, {{"d"}}, {{"e"}, {"f"}}, {{"g"}, {"h"}, {"i"}, {"j"}}});
    const TopicOutline small = outline("Small", {}, {1});
    const TopicOutline big = outline("Big", {}, {0});
    const TopicOutline alsoBig = outline("Also big", {}, {2, 1});
    const TopicOutline everyday = outline("Everyday chat", {}, {3}, true);
    EXPECT_TRUE(topicOrder(big, small, c.sessions));
    EXPECT_FALSE(topicOrder(small, big, c.sessions));
    // On a tie neither outline comes before the other. A sort needs this strict ordering;
    // answering true both ways would break it.
    EXPECT_FALSE(topicOrder(big, alsoBig, c.sessions));
    EXPECT_FALSE(topicOrder(alsoBig, big, c.sessions));
    EXPECT_TRUE(topicOrder(small, everyday, c.sessions)) << "everyday goes last even with more messages";
    EXPECT_FALSE(topicOrder(everyday, small, c.sessions));
}

TEST(TopicNaming, RepeatedTitlesTakeTheFirstKeywordNotInTheTitle) {
    // Keywords are compared with the title without regard to case, so "Pizza" and "dinner" are
    // passed over and "Sushi" is the first one left.
    EXPECT_EQ(suffixKeyword({"Pizza", "dinner", "Sushi", "wine"}, "Dinner & pizza"), "Sushi");
    // Being part of a word is enough to count as in the title: "din" is found inside "Dinner", so
    // no keyword is left to use.
    EXPECT_EQ(suffixKeyword({"pizza", "din"}, "Dinner & pizza"), std::nullopt);
    EXPECT_EQ(suffixKeyword({}, "Dinner & pizza"), std::nullopt);

    Conversation c({{{"a"}, {"b"}}, {{"c"}}, {{"d"}}, {{"e"}}});
    const std::vector<TopicOutline> ordered = {
        outline("Dinner & pizza", {"dinner", "pizza"}, {0}),
        outline("Dinner & pizza", {"pizza", "Sushi"}, {1}),
        outline("Dinner & pizza", {"dinner", "PIZZA"}, {2}),
        outline("Everyday chat", {"hello"}, {3}, true),
    };
    // makeTopics also writes each topic's position into the sessions, which is why this
    // conversation is not const. The outlines must already be in their final order, since the
    // position becomes the id and the first holder of a title keeps it without a suffix.
    const std::vector<Topic> placed = makeTopics(ordered, c.sessions);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].title, "Dinner & pizza");
    EXPECT_EQ(placed[1].title, "Dinner & pizza \xC2\xB7 Sushi");
    EXPECT_EQ(placed[2].title, "Dinner & pizza") << "every keyword is in the title";
    EXPECT_EQ(placed[3].title, "Everyday chat");
    for (std::int64_t p = 0; p < 4; ++p) {
        EXPECT_EQ(placed[static_cast<std::size_t>(p)].id, p);
        EXPECT_EQ(c.sessions[static_cast<std::size_t>(p)].topic, p);
        EXPECT_EQ(placed[static_cast<std::size_t>(p)].start, c.sessions[static_cast<std::size_t>(p)].start);
        EXPECT_EQ(placed[static_cast<std::size_t>(p)].end, c.sessions[static_cast<std::size_t>(p)].end);
    }
    EXPECT_EQ(placed[0].messageCount, 2);
    EXPECT_TRUE(placed[3].isEveryday);
}

}  // namespace
}  // namespace saylark::TopicEngine
