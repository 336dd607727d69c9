#pragma once
// A word tagger that reads a script instead of a dictionary: words are split
// at spaces and tagged as the script says (a noun with no lemma otherwise),
// so the topic engine's rules can be tested apart from the real tagger.

#include "SaylarkCore/platform/WordTagging.hpp"

#include <atomic>
#include <map>
#include <string>

namespace saylark::test {

struct ScriptedWord {
    LexicalClass lexicalClass = LexicalClass::noun;
    std::string lemma;
    NameType nameType = NameType::none;
};

using TaggerScript = std::map<std::string, ScriptedWord, std::less<>>;

class ScriptedTagger final : public WordTagging {
public:
    explicit ScriptedTagger(const TaggerScript& script, std::atomic<int>* made = nullptr) : script_(script) {
        if (made) ++*made;
    }
    void setLanguage(std::string_view language) override { language_ = language; }
    void enumerateWords(std::string_view text, const WordHandler& handler) override {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string_view::npos) end = text.size();
            if (end > start) {
                const std::string_view word = text.substr(start, end - start);
                TaggedWord tagged;
                tagged.begin = start;
                tagged.length = end - start;
                tagged.lexicalClass = LexicalClass::noun;
                if (const auto it = script_.find(word); it != script_.end()) {
                    tagged.lexicalClass = it->second.lexicalClass;
                    tagged.lemma = it->second.lemma;
                    tagged.nameType = it->second.nameType;
                }
                if (!handler(tagged)) return;
            }
            start = end + 1;
        }
    }
    const std::string& language() const { return language_; }

private:
    const TaggerScript& script_;
    std::string language_;
};

}  // namespace saylark::test
