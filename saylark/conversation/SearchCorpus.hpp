#pragma once
// What the search of an open conversation scans: each message's folded
// search text, whether it is a system message and whether the user sent it,
// and the collections' members. Built once when the conversation opens and
// never changed afterwards, so any number of workers may scan it at once
// while the main thread goes on.
#include <QString>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace saylark::app {

enum class Collection;

class SearchCorpus {
public:
    enum class Who { everyone, me, them };
    struct Entry {
        bool system = false;
        bool fromMe = false;
    };
    struct Answer {
        std::vector<std::int64_t> ids;  // the newest hits, newest first
        std::int64_t total = 0;          // every hit
        friend bool operator==(const Answer&, const Answer&) = default;
    };

    SearchCorpus(std::vector<std::string> folded, std::vector<Entry> entries,
                 std::map<Collection, std::vector<std::int64_t>> collections);

    const std::vector<std::string>& folded() const { return folded_; }
    const std::map<Collection, std::vector<std::int64_t>>& collections() const { return collections_; }

    // The query trimmed, folded like the texts and split at spaces into words
    // (other white space stays inside a word).
    static std::vector<std::string> words(const QString& query);

    // The non-system messages of the sender filter, among the collection's
    // members when one is given, whose folded text holds every word; with no
    // word, all of them. At most `limit` ids. Checks `cancelled` every few
    // thousand messages and then stops with what it has.
    Answer search(const std::vector<std::string>& words, Who who, std::optional<Collection> collection,
                  std::size_t limit, const std::atomic_bool* cancelled = nullptr) const;

private:
    std::vector<std::string> folded_;
    std::vector<Entry> entries_;
    std::map<Collection, std::vector<std::int64_t>> collections_;
};

}  // namespace saylark::app
