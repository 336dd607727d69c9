#pragma once
// Dictionary answers shared by the taggers of one piece of work (the
// workers tokenising one conversation). A Hunspell analysis of a word no
// dictionary knows costs tens of microseconds; with a shared store each
// worker's tagger looks a word up once for all of them. Each tagger still
// keeps its own Hunspell objects and its own cache in front of this one.

#include "SaylarkCore/platform/Lexicon.hpp"

#include <array>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace saylark::Lexicon {

class SharedAnalyses {
public:
    std::optional<std::vector<Reading>> readings(Language language, const std::string& lowerWord) const {
        const std::shared_lock lock(mutex_);
        const auto& map = readings_[slot(language)];
        const auto it = map.find(lowerWord);
        if (it == map.end()) return std::nullopt;
        return it->second;
    }
    void addReadings(Language language, const std::string& lowerWord, const std::vector<Reading>& readings) {
        const std::unique_lock lock(mutex_);
        auto& map = readings_[slot(language)];
        if (map.size() < kLimit) map.emplace(lowerWord, readings);
    }
    std::optional<ProperName> properName(Language language, const std::string& asWritten) const {
        const std::shared_lock lock(mutex_);
        const auto& map = proper_[slot(language)];
        const auto it = map.find(asWritten);
        if (it == map.end()) return std::nullopt;
        return it->second;
    }
    void addProperName(Language language, const std::string& asWritten, ProperName name) {
        const std::unique_lock lock(mutex_);
        auto& map = proper_[slot(language)];
        if (map.size() < kLimit) map.emplace(asWritten, name);
    }

private:
    // Words kept per language; beyond it the taggers' own caches still work.
    static constexpr std::size_t kLimit = 500000;
    static std::size_t slot(Language language) { return static_cast<std::size_t>(language) % 5; }

    mutable std::shared_mutex mutex_;
    std::array<std::unordered_map<std::string, std::vector<Reading>>, 5> readings_;
    std::array<std::unordered_map<std::string, ProperName>, 5> proper_;
};

}  // namespace saylark::Lexicon
