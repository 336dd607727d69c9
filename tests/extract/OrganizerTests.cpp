/*
 * Checks how a conversation is cut into sessions and how its language is found. The sessions are
 * ranges of message positions, split where the silence exceeds a gap in seconds, and the split
 * also writes the session number into the messages. The language is guessed from a bounded sample
 * of longer texts, so the sampling limits decide when there is no answer.
 */
#include <gtest/gtest.h>

#include "SaylarkCore/extract/Organizer.hpp"

namespace saylark {
namespace {

// The session starts at 99, a number none of these cases produces, so the test notices a message
// that was not assigned.
std::vector<Message> at(std::initializer_list<double> seconds) {
    std::vector<Message> out;
    for (double s : seconds) out.push_back(Message{.id = std::int64_t(out.size()), .date = Date{s}, .session = 99});
    return out;
}

TEST(Organizer, SessionsBySilence) {
    struct Row {
        std::vector<Message> messages;
        std::vector<std::pair<int, int>> sessions;  // first, last
    };
    const Row rows[] = {
        {at({}), {}},
        {at({5}), {{0, 0}}},
        {at({0, 10800}), {{0, 1}}},              // exactly the gap keeps them together
        {at({0, 10800.001}), {{0, 0}, {1, 1}}},  // a millisecond more splits
        {at({7, 7, 7}), {{0, 2}}},
        {at({0, 1, 20000, 20001, 40002}), {{0, 1}, {2, 3}, {4, 4}}},
    };
    // Copied, because sessions() writes to the messages and the table is const.
    for (auto row : rows) {
        const auto sessions = Organizer::sessions(row.messages, 10800);
        ASSERT_EQ(sessions.size(), row.sessions.size());
        for (std::size_t j = 0; j < sessions.size(); ++j) {
            const Session& s = sessions[j];
            EXPECT_EQ(s.id, std::int64_t(j));
            EXPECT_EQ(s.first, row.sessions[j].first);
            EXPECT_EQ(s.last, row.sessions[j].second);
            EXPECT_EQ(s.start, row.messages[std::size_t(s.first)].date);
            EXPECT_EQ(s.end, row.messages[std::size_t(s.last)].date);
            EXPECT_EQ(s.topic, 0);
            EXPECT_TRUE(s.keywords.empty());
            EXPECT_FALSE(s.headline);
            // Both ends of a session are inclusive, so a single message has first equal to last.
            for (auto m = s.first; m <= s.last; ++m) EXPECT_EQ(row.messages[std::size_t(m)].session, s.id);
        }
    }
}

std::vector<Message> texts(std::size_t count, const std::string& text) {
    return std::vector<Message>(count, Message{.text = text});
}

TEST(Organizer, LanguageSampleIsBounded) {
    // Step 1 up to 5999 messages, 2 from 6000, 3 from 9000: count the lines sampled.
    auto lines = [](const std::string& sample) { return std::count(sample.begin(), sample.end(), '\n'); };
    // One character over the limit of 12, so each sampled message adds a line.
    const std::string word = "thirteen char";  // 13 characters
    EXPECT_EQ(lines(Organizer::languageSample(texts(2999, word))), 2999);
    EXPECT_EQ(lines(Organizer::languageSample(texts(5999, "x"))), 0);
    EXPECT_EQ(lines(Organizer::languageSample(texts(6000, word))), 3000);
    EXPECT_EQ(lines(Organizer::languageSample(texts(9000, word))), 3000);
    EXPECT_EQ(Organizer::languageSample(texts(3, "twelve chars")), "");  // exactly 12 is not enough
    // Twelve letters in 24 bytes: the limit counts characters, not bytes.
    EXPECT_EQ(
        Organizer::languageSample(texts(1, "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9")),
        "");

    // Past 59999 characters nothing more is added.
    std::vector<Message> long_ = texts(2, std::string(60000, 'a'));
    long_.push_back(Message{.text = "a short tail here"});
    // The first text and its line break fill the sample; the second long text and the short tail
    // are left out.
    EXPECT_EQ(Organizer::languageSample(long_).size(), 60001u);
}

TEST(Organizer, DominantLanguage) {
    struct Row {
        std::string text;
        std::optional<std::string> language;
    };
    const Row rows[] = {
        {"We are going to the beach tomorrow morning, do you want to come with us?", "en"},
        {"Mañana vamos a la playa por la mañana, ¿quieres venir con nosotros?", "es"},
        {"Amanhã vamos à praia de manhã, você quer vir com a gente?", "pt"},
        {"Demain nous allons à la plage le matin, est-ce que tu veux venir avec nous ?", "fr"},
        {"ok", std::nullopt},
        {"", std::nullopt},
    };
    // Repeating "ok" twenty times does not help: each message is too short for the sample, which
    // stays empty and gives no language.
    for (const auto& row : rows) EXPECT_EQ(Organizer::dominantLanguage(texts(20, row.text)), row.language) << row.text;
    EXPECT_EQ(Organizer::dominantLanguage({}), std::nullopt);
}

}  // namespace
}  // namespace saylark
