// Tokenising and clustering a large conversation for the topic engine with the real word
// tagger: 100,000 messages in 2,000 sessions, all workers, each with its
// own tagger (so the per-worker dictionary loads are part of the time).

#include "SaylarkCore/extract/TopicClustering.hpp"
#include "SaylarkCore/extract/TopicTokens.hpp"
#include "SaylarkCore/extract/TopicVocabulary.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace saylark;

// Picks the sample sentences by language: "fr" gives the French list, and any other code falls
// back to English without an error. Both lists are function statics, so the returned reference
// stays valid for the whole process.
const std::vector<std::string>& lines(const std::string& language) {
    static const std::vector<std::string> en = {"We're going to Buenos Aires with John's sister next week.",
                                                "Dinner at Luigi's tomorrow?",
                                                "can you pick up some groceries on your way home",
                                                "The meeting with the client moved to Thursday",
                                                "lol that movie was so weird, I loved the soundtrack though",
                                                "My flight lands at 6, pick me up?",
                                                "check this https://example.com/a/b?c=1 out",
                                                "ok",
                                                "the dog needs a walk and the vet appointment is friday"};
    static const std::vector<std::string> fr = {"Je suis allé à Paris avec l'ami de Jean-Pierre",
                                                "On dîne au restaurant demain soir ?",
                                                "Tu peux acheter du pain et du lait en rentrant ?",
                                                "Les billets pour le concert sont déjà payés",
                                                "Je suis fatigué, la journée de travail était très longue",
                                                "ok",
                                                "Ma sœur habite à Lyon depuis janvier"};
    return language == "fr" ? fr : en;
}

// Builds the conversation and its sessions before the timed loop, so only tokenising, vocabulary
// building, document making and clustering are measured.
void Tokenize(benchmark::State& state, const std::string& language) {
    std::vector<Message> messages(100000);
    std::vector<Session> sessions;
    const auto& base = lines(language);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // The numbered suffix keeps texts from repeating too soon. With 9 English sentences and
        // 5,000 suffixes, which share no factor, a text comes back only after 45,000 messages;
        // with 7 French ones, after 35,000.
        messages[i].text = base[i % base.size()] + " n" + std::to_string(i % 5000);
        // Gives the link flag to messages holding a web address: in English every ninth one,
        // starting at index 6, in French none.
        if (messages[i].text.find("http") != std::string::npos) messages[i].flags.insert(MessageFlags::link);
    }
    // Session bounds are inclusive: 0 to 49, 50 to 99, up to 99950 to 99999. The limit must match
    // the size of the messages vector, or sessions would point past its end or leave messages out.
    for (std::int64_t first = 0; first < 100000; first += 50) {
        Session s;
        s.first = first;
        s.last = first + 49;
        sessions.push_back(s);
    }
    const auto& stop = TopicEngine::stopWords(language);
    for (auto _ : state) {
        // Each stage feeds the next, and nothing is carried over between iterations except the
        // unchanged input.
        auto tokens = TopicEngine::tokenizeSessions(messages, sessions, language, stop);
        auto vocabulary = TopicEngine::makeVocabulary(tokens, sessions.size());
        auto documents = TopicEngine::makeDocs(tokens, vocabulary);
        benchmark::DoNotOptimize(
            TopicEngine::makeClusters(documents.docs, vocabulary.dimension(), sessions, documents.everyday));
    }
    // Counts messages, so the reported rate is messages per second through all four stages
    // together.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * messages.size()));
    state.SetLabel(language + ", " + std::to_string(TopicEngine::tokenizingWorkers()) + " workers");
}

// Wall-clock time is used because the benchmark's default CPU time covers the calling thread and
// would miss work done on the workers.
BENCHMARK_CAPTURE(Tokenize, en, std::string("en"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Tokenize, fr, std::string("fr"))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
