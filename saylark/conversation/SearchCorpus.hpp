#pragma once
// What the search of an open conversation scans: each message's folded
// search text, whether it is a system message and whether the user sent it,
// and the collections' members. Built once when the conversation opens and
// never changed afterwards, so any number of workers may scan it at once
// while the main thread goes on.
//
// The folded texts lie one after another in one buffer, each ended by a
// '\0', so a search runs over the whole buffer at memory speed instead of
// message by message.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::app {

enum class Collection;
// The members of each collection that has any, ascending; one copy, shared by
// the model and its search.
using Collections = std::map<Collection, std::vector<std::int64_t>>;

// The folded texts of the messages, in message order, in one buffer.
class FoldedTexts {
public:
    FoldedTexts() = default;
    // The texts text(0) ... text(count - 1) in that order, made on all cores
    // (text is called from several threads at once, each index once) and
    // joined into the one buffer.
    static FoldedTexts ofEach(std::size_t count, const std::function<std::string(std::size_t)>& text);

    void reserve(std::size_t texts, std::size_t bytes);
    // Adds the next message's text.
    void append(std::string_view text);

    std::size_t size() const { return starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        return {buffer_.data() + starts_[i], starts_[i + 1] - starts_[i] - 1};
    }
    // The whole buffer: every text followed by its '\0'.
    std::string_view buffer() const { return buffer_; }
    const char* data() const { return buffer_.data(); }
    // Where text i starts in the buffer; start(size()) is the buffer's end.
    std::size_t start(std::size_t i) const { return starts_[i]; }
    // The text holding the buffer's byte at `offset`, given that it is text
    // `from` or a later one.
    std::size_t textAt(std::size_t offset, std::size_t from = 0) const;

private:
    std::string buffer_;
    std::vector<std::size_t> starts_{0};
};

class SearchCorpus {
public:
    enum class Who { everyone, me, them };
    struct Entry {
        bool system = false;
        bool fromMe = false;
    };
    struct Answer {
        std::vector<std::int64_t> ids;  // the newest hits, newest first
        std::int64_t total = 0;         // every hit
        friend bool operator==(const Answer&, const Answer&) = default;
    };

    // No collections (a null pointer) is the same as collections without members.
    SearchCorpus(FoldedTexts folded, std::vector<Entry> entries, std::shared_ptr<const Collections> collections);

    const FoldedTexts& folded() const { return folded_; }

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
    // The hits of text positions [from, to), oldest first, into `hits`.
    void scanRange(std::size_t from, std::size_t to, const std::vector<std::string>& words, Who who,
                   std::vector<std::int64_t>& hits) const;
    bool wanted(std::size_t i, Who who) const;

    FoldedTexts folded_;
    std::vector<Entry> entries_;
    std::shared_ptr<const Collections> collections_;
};

}  // namespace saylark::app
