#pragma once
// A read-only table over the lines of a data file: each line's first field
// is its key, the rest its value. The file's text is kept whole and the table
// holds only views into it, sorted by key, so building it costs one pass and
// no allocation per line; lookups are binary searches.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace saylark::Lexicon {

// Reads a whole file into `out`; false when it cannot be read or is empty.
bool readWholeFile(const std::filesystem::path& path, std::string& out);

// Calls `onLine` with each line of `text` (without its '\n'), in order.
template <typename OnLine>
void forEachLine(std::string_view text, OnLine&& onLine) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        onLine(text.substr(start, end - start));
        start = end + 1;
    }
}

class KeyedLines {
public:
    KeyedLines() = default;
    KeyedLines(const KeyedLines&) = delete;
    KeyedLines& operator=(const KeyedLines&) = delete;

    // Takes the file's text; lines that start with a space (WordNet's licence
    // header) or have no key are skipped. Keys end at the first `separator`.
    void assign(std::string text, char separator = ' ') {
        text_ = std::move(text);
        entries_.clear();
        entries_.reserve(text_.size() / 32);
        forEachLine(text_, [&](std::string_view line) {
            if (line.empty() || line.front() == ' ') return;
            const std::size_t cut = line.find(separator);
            if (cut == 0) return;
            const std::string_view key = line.substr(0, cut);
            entries_.emplace_back(key, cut == std::string_view::npos ? std::string_view() : line.substr(cut + 1));
        });
        auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        if (!std::is_sorted(entries_.begin(), entries_.end(), byKey))
            std::stable_sort(entries_.begin(), entries_.end(), byKey);
    }

    // The value of the first line with this key, and the key as stored (a
    // view that lives as long as the table); nothing when absent.
    const std::pair<std::string_view, std::string_view>* find(std::string_view key) const {
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                         [](const Entry& e, std::string_view k) { return e.first < k; });
        return it != entries_.end() && it->first == key ? &*it : nullptr;
    }

    std::size_t size() const { return entries_.size(); }

private:
    using Entry = std::pair<std::string_view, std::string_view>;
    std::string text_;
    std::vector<Entry> entries_;
};

}  // namespace saylark::Lexicon
