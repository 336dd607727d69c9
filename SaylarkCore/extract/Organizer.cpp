/*
 * Cuts a conversation into sessions and samples its texts to name its language. The two tasks are
 * independent: the session cut writes session numbers into the messages and relies on their date
 * order, while the language steps only read them.
 */
#include "SaylarkCore/extract/Organizer.hpp"

#include "SaylarkCore/platform/LanguageRecognizer.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::Organizer {

std::vector<Session> sessions(std::vector<Message>& messages, double gap) {
    std::vector<Session> out;
    const std::size_t n = messages.size();
    std::size_t first = 0;
    // Runs one past the last message so that the final session is closed by the same code. With
    // gap 10800, messages at 0, 10800 and 21601 seconds form sessions 0 to 1 and 2 to 2.
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && !(messages[i].date.secondsSince(messages[i - 1].date) > gap)) continue;
        const auto id = std::int64_t(out.size());
        for (std::size_t m = first; m < i; ++m) messages[m].session = id;
        out.push_back(Session{.id = id,
                              .first = std::int64_t(first),
                              .last = std::int64_t(i - 1),
                              .start = messages[first].date,
                              .end = messages[i - 1].date});
        first = i;
    }
    return out;
}

std::string languageSample(const std::vector<Message>& messages) {
    constexpr std::size_t kTarget = 3000;
    constexpr std::size_t kMaxCharacters = 59999;
    const std::size_t n = messages.size();
    // 9500 messages give a step of 3; fewer than 6000 give 1, so each is visited.
    const std::size_t step = std::max<std::size_t>(n / kTarget, 1);
    std::string sample;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < n; i += step) {
        const std::string& text = messages[i].text;
        // Only long enough texts say anything about their language.
        if (text.size() > 12) {
            // Bytes can outnumber characters: seven two-byte letters pass the size test but not
            // this one.
            const std::size_t count = Text::characterCount(text);
            if (count > 12) {
                sample += text;
                sample += '\n';
                characters += count + 1;
            }
        }
        // Tested after adding, so the last text stays whole and may overshoot the limit.
        if (characters > kMaxCharacters) break;
    }
    return sample;
}

std::optional<std::string> dominantLanguage(const std::vector<Message>& messages) {
    const std::string sample = languageSample(messages);
    if (sample.empty()) return std::nullopt;
    return LanguageRecognizer::dominantLanguage(sample);
}

}  // namespace saylark::Organizer
