#include "conversation/SearchCorpus.hpp"

#include <string_view>

#include "conversation/TextFolding.hpp"

namespace saylark::app {

SearchCorpus::SearchCorpus(std::vector<std::string> folded, std::vector<Entry> entries,
                           std::map<Collection, std::vector<std::int64_t>> collections)
    : folded_(std::move(folded)), entries_(std::move(entries)), collections_(std::move(collections)) {}

std::vector<std::string> SearchCorpus::words(const QString& query) {
    const std::string folded = foldedForSearch(query.trimmed().toStdString());
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= folded.size()) {
        const std::size_t end = std::min(folded.find(' ', start), folded.size());
        if (end > start) out.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

SearchCorpus::Answer SearchCorpus::search(const std::vector<std::string>& words, Who who,
                                          std::optional<Collection> collection, std::size_t limit,
                                          const std::atomic_bool* cancelled) const {
    constexpr std::size_t kCheckEvery = 4096;
    Answer answer;
    answer.ids.reserve(std::min<std::size_t>(limit, 4096));
    const std::vector<std::int64_t>* members = nullptr;
    if (collection) {
        const auto it = collections_.find(*collection);
        if (it == collections_.end()) return answer;
        members = &it->second;
    }
    const std::size_t count = members ? members->size() : folded_.size();
    // Newest first: walk the candidates from the end.
    for (std::size_t k = count; k-- > 0;) {
        if ((count - k) % kCheckEvery == 0 && cancelled && cancelled->load(std::memory_order_relaxed)) break;
        const std::int64_t i = members ? (*members)[k] : static_cast<std::int64_t>(k);
        if (i < 0 || static_cast<std::size_t>(i) >= entries_.size()) continue;
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.system || (who == Who::me && !e.fromMe) || (who == Who::them && e.fromMe)) continue;
        const std::string_view text = folded_[static_cast<std::size_t>(i)];
        bool all = true;
        for (const std::string& w : words)
            if (text.find(w) == std::string_view::npos) {
                all = false;
                break;
            }
        if (!all) continue;
        ++answer.total;
        if (answer.ids.size() < limit) answer.ids.push_back(i);
    }
    return answer;
}

}  // namespace saylark::app
