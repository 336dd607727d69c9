// Word tagger speed: the first use of each language in the process (loading
// its dictionaries), a new tagger once an earlier one has given its loaded
// dictionary back (what each worker of a later conversation pays; the
// workers of the first conversation load one each), and words tagged per
// second; and decoding the English tag model, with the memory its tables take.

#include "SaylarkCore/platform/EnglishTagModel.hpp"
#include "SaylarkCore/platform/WordTagger.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using saylark::TaggedWord;
using saylark::WordTagger;

const std::vector<std::string>& sentences(const std::string& language) {
    static const std::vector<std::string> en = {"We're going to Buenos Aires with John's sister next week.",
                                                "I saw the children running to the park this morning",
                                                "Dinner at Luigi's tomorrow? I booked a table for eight",
                                                "can you pick up some groceries on your way home",
                                                "The meeting with the client moved to Thursday afternoon",
                                                "lol that movie was so weird, I loved the soundtrack though",
                                                "Don't forget the tickets for the concert on Saturday!",
                                                "My flight lands at 6, could you drive me from the airport?"};
    static const std::vector<std::string> es = {
        "Fuimos a Buenos Aires con María el fin de semana",   "Mañana cenamos en el restaurante nuevo del centro",
        "¿Puedes comprar pan y leche cuando vuelvas a casa?", "Las entradas para el concierto ya están pagadas",
        "Estoy cansado, el trabajo de hoy fue muy largo",     "Mi hermana vive en la Ciudad de México desde enero"};
    static const std::vector<std::string> pt = {
        "Eu fui ao Rio de Janeiro com o João no sábado",         "Vamos jantar naquele restaurante novo amanhã?",
        "Você pode comprar pão e leite quando voltar para casa", "Os bilhetes do concerto já estão pagos",
        "Estou cansado, o trabalho de hoje foi muito longo",     "A minha irmã mora em Lisboa desde janeiro"};
    static const std::vector<std::string> fr = {"Je suis allé à Paris avec l'ami de Jean-Pierre",
                                                "On dîne au restaurant demain soir, j'ai réservé une table",
                                                "Tu peux acheter du pain et du lait en rentrant ?",
                                                "Les billets pour le concert sont déjà payés",
                                                "Je suis fatigué, la journée de travail était très longue",
                                                "Ma sœur habite à Lyon depuis janvier"};
    if (language == "es") return es;
    if (language == "pt") return pt;
    if (language == "fr") return fr;
    return en;
}

// A conversation's worth of messages: the sentences with numbers and
// invented names woven in, so the caches do not see only a handful of forms.
std::vector<std::string> messages(const std::string& language, std::size_t count) {
    const auto& base = sentences(language);
    std::vector<std::string> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(base[i % base.size()] + " " + std::to_string(i) + " Zor" + std::to_string(i % 97) + "ak");
    return out;
}

const char* const kLanguages[] = {"en", "es", "pt", "fr"};

// A new tagger tagging one sentence: what each worker of a run pays first.
void NewTagger(benchmark::State& state) {
    const std::string language = kLanguages[state.range(0)];
    state.SetLabel(language);
    for (auto _ : state) {
        WordTagger tagger;
        tagger.setLanguage(language);
        benchmark::DoNotOptimize(tagger.words(sentences(language).front()));
    }
}
// One iteration each: only the first use in the process loads the shared tables.
BENCHMARK(NewTagger)->Name("FirstUse")->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NewTagger)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void Tag(benchmark::State& state) {
    const std::string language = kLanguages[state.range(0)];
    state.SetLabel(language);
    const auto texts = messages(language, 5000);
    WordTagger tagger;
    tagger.setLanguage(language);
    std::size_t words = 0;
    for (auto _ : state) {
        for (const std::string& text : texts)
            tagger.enumerateWords(text, [&words](const TaggedWord&) {
                ++words;
                return true;
            });
    }
    state.SetItemsProcessed(static_cast<int64_t>(words));
}
BENCHMARK(Tag)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// What the first English text pays once per process (on the warm-up thread).
void DecodeTagModel(benchmark::State& state) {
    using saylark::Lexicon::EnglishTagModel;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto model = EnglishTagModel::decode(EnglishTagModel::builtInBytes());
        if (!model) {
            state.SkipWithError("the built-in model is damaged");
            return;
        }
        bytes = model->bytesUsed();
    }
    state.counters["table_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["file_MB"] = static_cast<double>(EnglishTagModel::builtInBytes().size()) / 1e6;
}
BENCHMARK(DecodeTagModel)->Unit(benchmark::kMillisecond);

}  // namespace
