// Tokenising sessions into terms: stop words, content words, the per-word
// rules (with a scripted tagger) and the parallel run over many sessions.

#include "SaylarkCore/extract/TopicText.hpp"
#include "SaylarkCore/extract/TopicTokens.hpp"
#include "SaylarkCore/platform/WordTagger.hpp"

#include "ScriptedTagger.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace saylark::TopicEngine {
namespace {

using test::ScriptedTagger;
using test::TaggerScript;

// Messages and sessions are built by hand, cut into terms, and compared with results written out
// in full. The word lists, the content-word rule and the link stripping are checked first, each by
// a table or a few strings. sessionTokens then puts these rules together for one session, with a
// scripted tagger so that the classes and base forms are fixed. Once that is pinned, the tests of
// tokenizeSessions use it with a single tagger as the reference for the parallel run. The last
// test swaps in the real tagger and is skipped where the WordNet noun index is not on disk.
Message message(std::string text, MessageFlags flags = {}, MessageKind kind = MessageKind::text, bool unsent = false) {
    Message m;
    m.text = std::move(text);
    m.flags = flags;
    m.kind = kind;
    m.unsent = unsent;
    return m;
}

// Both bounds are message indexes and both are included: session(0, 7) below covers eight
// messages.
Session session(std::int64_t first, std::int64_t last) {
    Session s;
    s.first = first;
    s.last = last;
    return s;
}

TEST(TopicStopWords, EnglishAlwaysAndOneMoreListForExactlyEsPtFr) {
    // The exact size is pinned, so adding or removing an English stop word means changing this
    // number too.
    EXPECT_EQ(stopWords("en").size(), 469u);
    struct Case {
        std::string_view language, word;
        bool stop;
    };
    // "que" tells the lists apart: a stop word for "es", but not for "en" or "de". "lol" under
    // "es" shows that the English list still applies beside the Spanish one. Language codes are
    // matched whole, so "pt-BR" does not pick up the "pt" list and "kkk" passes there.
    const std::vector<Case> cases = {
        {"en", "lol", true},     {"en", "que", false},    {"es", "que", true},     {"es", "lol", true},
        {"es", "más", true},     {"es", "merci", false},  {"pt", "kkk", true},     {"pt", "amanhã", true},
        {"fr", "merci", true},   {"fr", "aujourd", true}, {"pt-BR", "kkk", false}, {"de", "que", false},
        {"fr", "dinner", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isStopWord(stopWords(c.language), std::string(c.word)), c.stop) << c.language << " " << c.word;
}

TEST(TopicTokens, ContentWords) {
    struct Case {
        std::string term;
        bool isName, accepted;
    };
    // Rows come in pairs around a limit. "ox" needs to be a name to pass with two characters, but
    // being a name does not save the laughter "hehehe". "aaa" passes where "aaaa" fails, and 30
    // characters pass where 31 fail. Letters must clearly outweigh the rest: "covid19" has 5 of 7
    // and passes, "b2b" has 2 of 3 and fails. Lengths count characters, not bytes: two emoji and
    // "ab" make 10 bytes but 4 characters, of which half are letters.
    const std::vector<Case> cases = {
        {"al", true, true},
        {"ox", false, false},
        {"ox", true, true},
        {"dinner", false, true},
        {"hahahaha", false, false},
        {"lolol", false, false},
        {"lmaooo", false, false},
        {"jajaja", false, false},
        {"hehehe", true, false},
        {"aaaa", false, false},
        {"abab", false, false},
        {"aaa", false, true},
        {"covid19", false, true},
        {"b2b", false, false},
        {"a1b2c", false, false},
        {std::string(30, 'x').replace(0, 3, "abc"), false, true},
        {std::string(31, 'x').replace(0, 3, "abc"), false, false},
        {"café", false, true},
        {"e\xCC\x81t\xC3\xA9", false, true},  // "été" with a combining accent: 3 characters
        {"\xF0\x9F\x8D\x95pizza", false, true},
        {"\xF0\x9F\x8D\x95\xF0\x9F\x8D\x95"
         "ab",
         false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isContentWord(c.term, c.isName), c.accepted) << c.term;
}

TEST(TopicTokens, WithoutLinksReplacesEachLinkByOneSpace) {
    // The spaces around a link stay, so three follow "see": one before the link, one for the link,
    // one after it. The prefix matches in either case, and the final full stop goes with the link.
    EXPECT_EQ(withoutLinks("see https://a.b/c?d=1 and WWW.x.org."), "see   and  ");
    // A prefix with nothing attached to it is not a link and stays as it is.
    EXPECT_EQ(withoutLinks("http:// alone and www. too"), "http:// alone and www. too");
    EXPECT_EQ(withoutLinks("xhttp://y\xC2\xA0z"), "x \xC2\xA0z");  // no-break space ends a link
}

TEST(TopicTokens, SessionTermsCountsFormsAndNounUses) {
    // The script maps a written form to its class, base form and optional name type. "went" and
    // "lol" are a pair: the first is dropped because its base form "go" is a stop word, the second
    // because the written form is one, although "laughter" is not.
    const TaggerScript script = {
        {"went", {LexicalClass::verb, "go"}},
        {"Paris", {LexicalClass::noun, "Paris", NameType::placeName}},
        {"Dinner", {LexicalClass::noun, "dinner"}},
        {"cooked", {LexicalClass::verb, "cook"}},
        {"spicy", {LexicalClass::adjective, "spicy"}},
        {"quickly", {LexicalClass::other, "quickly"}},
        {"lol", {LexicalClass::noun, "laughter"}},
        {"Al", {LexicalClass::noun, "Al", NameType::personalName}},
        {"ox", {LexicalClass::noun, "ox"}},
    };
    const std::vector<Message> messages = {
        message("Dinner in Paris went quickly lol"),
        message("Dinner Dinner", {}, MessageKind::system),
        message("Dinner", {}, MessageKind::text, true),
        message(""),
        message("cooked spicy Dinner with Al and ox"),
        message("https://example.com/Dinner", MessageFlags{MessageFlags::link}),
        message("www.Paris.fr Café"),
        message("Cafe\xCC\x81 https://x.y", MessageFlags{MessageFlags::link}),
    };
    ScriptedTagger tagger(script);
    const SessionTokens tokens = sessionTokens(session(0, 7), messages, tagger, "es", stopWords("es"));
    EXPECT_EQ(tagger.language(), "es");

    SessionTokens expected;
    expected.counts = {{"al", 1},    {"café", 2},  {"cook", 1},        {"dinner", 2},
                       {"paris", 1}, {"spicy", 1}, {"www.paris.fr", 1}};
    // Forms are stored in lower case except for names, so "Dinner" is counted as "dinner" while
    // "Paris" and "Al" keep their capitals.
    expected.surface = {{"al", {{"Al", 1}}},
                        {"café", {{"café", 2}}},
                        {"cook", {{"cooked", 1}}},
                        {"dinner", {{"dinner", 2}}},
                        {"paris", {{"Paris", 1}}},
                        {"spicy", {{"spicy", 1}}},
                        {"www.paris.fr", {{"www.paris.fr", 1}}}};
    // "cook" and "spicy" have no entry here, since a verb and an adjective are not noun uses.
    expected.nouny = {{"al", 1}, {"café", 2}, {"dinner", 2}, {"paris", 1}, {"www.paris.fr", 1}};
    // Keys are message indexes and the terms stand in the order they were written. Messages that
    // yield no term have no entry.
    expected.perMessage = {
        {0, {"dinner", "paris"}}, {4, {"cook", "spicy", "dinner", "al"}}, {6, {"www.paris.fr", "café"}}, {7, {"café"}}};
    EXPECT_EQ(tokens, expected);
    // Two equal values built separately must hash alike, or hashed lookups would miss.
    EXPECT_EQ(std::hash<SessionTokens>{}(tokens), std::hash<SessionTokens>{}(expected));
}

TEST(TopicTokens, SessionBoundsOutsideTheMessagesReadNothingBeyondThem) {
    const TaggerScript script;
    ScriptedTagger tagger(script);
    const std::vector<Message> messages = {message("pizza")};
    // The range -3 to 5 is cut to the one message there is, index 0.
    EXPECT_EQ(sessionTokens(session(-3, 5), messages, tagger, "en", stopWords("en")).counts,
              (std::map<std::string, int>{{"pizza", 1}}));
    // The bounds are reversed and also lie past the end, which must give an empty result.
    EXPECT_TRUE(sessionTokens(session(4, 2), messages, tagger, "en", stopWords("en")).counts.empty());
}

TEST(TopicTokens, ParallelTokenisingMatchesOneSessionAtATime) {
    const TaggerScript script;
    std::vector<Message> messages;
    std::vector<Session> sessions;
    // Sessions have one to four messages, so the work per session is uneven. The last index is
    // included, hence the size minus one.
    for (int s = 0; s < 53; ++s) {
        const auto first = static_cast<std::int64_t>(messages.size());
        for (int m = 0; m <= s % 4; ++m)
            messages.push_back(message("word" + std::to_string(s % 7) + " pizza" + std::to_string(m) + " tacos"));
        sessions.push_back(session(first, static_cast<std::int64_t>(messages.size()) - 1));
    }
    // No session, fewer sessions than the eight workers allowed, and more than eight.
    for (std::size_t count : {std::size_t{0}, std::size_t{3}, sessions.size()}) {
        const std::vector<Session> some(sessions.begin(), sessions.begin() + static_cast<long>(count));
        // Atomic because the factory may run on several threads at once. Each tagger gets a
        // pointer to this counter.
        std::atomic<int> made = 0;
        const auto result = tokenizeSessions(messages, some, "en", stopWords("en"),
                                             [&] { return std::make_unique<ScriptedTagger>(script, &made); });
        ASSERT_EQ(result.size(), count);
        // With no sessions the bound is 0, so not even one tagger may be made. With 3 it is 3,
        // with 53 it is 8.
        EXPECT_LE(made.load(), std::min(8, static_cast<int>(count)));
        ScriptedTagger one(script);
        for (std::size_t s = 0; s < count; ++s)
            EXPECT_EQ(result[s], sessionTokens(some[s], messages, one, "en", stopWords("en"))) << s;
    }
}

TEST(TopicTokens, ALongSessionSplitOverTheWorkersMatchesOneTagger) {
    // Words recur across the runs the session is cut into, so summing the
    // runs must add counts, forms and noun uses, and keep every message's terms.
    const TaggerScript script = {
        {"Paris", {LexicalClass::noun, "Paris", NameType::placeName}},
        {"cooked", {LexicalClass::verb, "cook"}},
    };
    const char* const words[] = {"pizza", "Paris", "cooked", "tacos", "dinner", "PIZZA", "hello"};
    std::vector<Message> messages;
    // The second word moves on once every seven messages, so the pairs repeat after 49 messages
    // and the numbers after 97. No whole text recurs within 3000, yet the single words do. Every
    // eleventh message is a system one and must be left out in whichever run it falls.
    for (int m = 0; m < 3000; ++m) {
        std::string text = std::string(words[m % 7]) + " " + words[(m / 7) % 7] + " word" + std::to_string(m % 97);
        messages.push_back(m % 11 == 0 ? message(text, {}, MessageKind::system) : message(text));
    }
    // The sessions hold 3, 2897 and 100 messages. The long one sits in the middle, so its runs
    // must not spill into its neighbours or upset the order of the results.
    const std::vector<Session> sessions = {session(0, 2), session(3, 2899), session(2900, 2999)};
    const auto result = tokenizeSessions(messages, sessions, "en", stopWords("en"),
                                         [&] { return std::make_unique<ScriptedTagger>(script); });
    ScriptedTagger one(script);
    ASSERT_EQ(result.size(), sessions.size());
    for (std::size_t s = 0; s < sessions.size(); ++s)
        EXPECT_EQ(result[s], sessionTokens(sessions[s], messages, one, "en", stopWords("en"))) << s;
}

TEST(TopicTokens, WithTheRealTagger) {
    if (!std::filesystem::exists(WordTagger::DataFolders::system().wordNet / "index.noun"))
        GTEST_SKIP() << "WordNet is not installed";
    const std::vector<Message> messages = {message("Dinner in Paris was amazing."),
                                           message("We went to the new dinners and cooked pasta")};
    // No factory is passed here, so the taggers are the default ones.
    const auto tokens = tokenizeSessions(messages, {session(0, 1)}, "en", stopWords("en"));
    ASSERT_EQ(tokens.size(), 1u);
    const SessionTokens& t = tokens[0];
    EXPECT_EQ(t.counts.at("dinner"), 2);
    // The singular and the plural share one term, but each written form keeps its own count.
    EXPECT_EQ(t.surface.at("dinner"), (std::map<std::string, int>{{"dinner", 1}, {"dinners", 1}}));
    EXPECT_EQ(t.surface.at("paris"), (std::map<std::string, int>{{"Paris", 1}}));
    EXPECT_EQ(t.counts.count("go"), 0u);  // "went" is a stop word's form
    EXPECT_EQ(t.counts.at("cook"), 1);
    EXPECT_EQ(t.nouny.count("cook"), 0u);
    EXPECT_EQ(t.nouny.at("pasta"), 1);
}

}  // namespace
}  // namespace saylark::TopicEngine
