// The loads organising would otherwise pay on its first run, done ahead.

#include "SaylarkCore/extract/TopicWarmUp.hpp"

#include "SaylarkCore/extract/TopicStopWords.hpp"
#include "SaylarkCore/platform/LanguageRecognizer.hpp"
#include "SaylarkCore/platform/WordNetLexicon.hpp"
#include "SaylarkCore/platform/WordTagger.hpp"

#include <exception>
#include <system_error>

namespace saylark::TopicEngine {
namespace {

void load() {
    // Nothing here may fail the extraction: a table that cannot be loaded now
    // is loaded (or found missing) by organising, as without the warm-up.
    try {
        Lexicon::WordNetLexicon::shared(WordTagger::DataFolders::system().wordNet);
        WordTagger tagger;
        tagger.words("Warming up the tagger's tables in New York, with 2 numbers.");
        stopWords("en");
        LanguageRecognizer::dominantLanguage("Loading the language tables before the first conversation is read.");
    } catch (const std::exception&) {}
}

}  // namespace

WarmUp::WarmUp() {
    try {
        thread_ = std::thread(load);
    } catch (const std::system_error&) {
        // No thread to spare: organising loads what it needs itself.
    }
}

WarmUp::~WarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace saylark::TopicEngine
