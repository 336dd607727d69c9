// The detectors over 100,000 messages of believable mixed content in four
// languages: mostly short chat, with links, times, phone numbers, addresses,
// prices and questions sprinkled in at everyday rates.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <tbb/global_control.h>

#include "SaylarkCore/extract/Detectors.hpp"

namespace {

using saylark::Message;

// Lines for the plain share of the messages. Several hold digits, such as "version 10.2 is out",
// "room 101 is free" or a 3-2 score, so numbers reach the detectors from this pool as well.
const std::vector<std::string>& plainLines() {
    static const std::vector<std::string> lines = {
        "ok",
        "haha yes",
        "love you",
        "on my way",
        "did you see that",
        "lol",
        "sounds good to me",
        "I'm so tired today, work was long",
        "can't wait to see you",
        "the kids are finally asleep",
        "that movie was great, we should watch the second one",
        "sure thing",
        "👍",
        "omg 😂😂",
        "vale, nos vemos luego",
        "qué tal el viaje",
        "jajaja sí",
        "tudo bem com você",
        "beleza, combinado",
        "saudades de você",
        "d'accord, à plus",
        "merci beaucoup",
        "je suis en retard, désolé",
        "I think I left my keys in your car",
        "we have 2 kids and 3 cats now",
        "version 10.2 is out",
        "the game ended 3-2",
        "room 101 is free",
        "back in 2019 we went there",
        "it's about 20 minutes away",
    };
    return lines;
}

// Lines for the share meant to give the detectors something to find: links, an e-mail address,
// phone numbers, street addresses, prices, dates and times, in several languages and notations.
const std::vector<std::string>& richLines() {
    static const std::vector<std::string> lines = {
        "what time tomorrow?",
        "dinner at 7pm?",
        "let's meet next Friday at 19:30",
        "check this out https://example.com/articles/2024/best-pasta-recipe",
        "see www.example.org/menu",
        "call me at (415) 555-2671 when you can",
        "my new number is +44 20 7946 0958",
        "it's at 742 Evergreen Terrace, Springfield, IL 62704",
        "it was $24.99 at the store",
        "he owes me 20 bucks",
        "nos vemos el viernes a las 8",
        "¿vienes mañana?",
        "cuesta 15 euros",
        "Vivo en la Calle de Alcalá 45, 28014 Madrid",
        "te vejo amanhã às 19h30?",
        "Rua da Prata, 45, Lisboa",
        "on se voit demain à 19h",
        "rendez-vous au 12 rue de Rivoli, 75001 Paris",
        "send it to ann@example.com",
        "March 3 or 3/4?",
        "the party is on Saturday",
        "appelle-moi au 06 12 34 56 78",
    };
    return lines;
}

std::vector<Message> syntheticMessages(std::size_t n) {
    // The fixed seed makes every call return the same messages, which keeps runs comparable. All
    // choices draw from this one generator, so adding, removing or reordering a draw changes the
    // messages that follow.
    std::mt19937 rng(20240305);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<Message> messages(n);
    for (std::size_t i = 0; i < n; ++i) {
        // About one message in five holds something for a detector.
        const auto& pool = percent(rng) < 20 ? richLines() : plainLines();
        // The distribution is made anew for each message because its upper bound depends on the
        // pool chosen.
        std::string text = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
        if (percent(rng) < 30) text += " " + plainLines()[i % plainLines().size()];
        // Runs last and empties rich and plain texts alike, so the rich share ends at about 19 in
        // 100 (20% of the remaining 95%).
        if (percent(rng) < 5) text.clear();  // photo-only messages
        messages[i].text = std::move(text);
    }
    return messages;
}

void annotate(benchmark::State& state) {
    // The limit holds only while this object lives, so it is declared outside the loop. An
    // argument of 0 creates none and leaves TBB its default; 4 allows at most four threads.
    std::unique_ptr<tbb::global_control> limit;
    if (state.range(0) > 0)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                      static_cast<std::size_t>(state.range(0)));
    // Kept unchanged as the master copy: the detectors work on the messages in place, so each
    // iteration needs a fresh copy to start from the same state.
    const auto source = syntheticMessages(100000);
    std::vector<Message> messages;
    for (auto _ : state) {
        state.PauseTiming();
        messages = source;  // copying and freeing stay outside the timing
        state.ResumeTiming();
        saylark::Detectors::annotate(messages);
        benchmark::DoNotOptimize(messages.data());
    }
    // Counts messages, emptied ones included: 3 iterations give 300,000 items. The rate is per
    // second of wall-clock time, as the registration asks for real time.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

}  // namespace

// 0: all cores; 1: one thread, for the per-core cost; 4: half the cores.
BENCHMARK(annotate)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
