#pragma once
// Loading ahead what organising a conversation loads on its first use: the
// word tagger's English dictionary and the word-break rules, the stop words
// and the language detector's tables. Made at the start of an extraction, it
// loads them on a thread of its own while the rows are read; organising then
// finds them loaded, or waits for the loading already under way.
//
// Thread contract: what it loads is the process's shared read-only tables,
// safe to use from any thread at once with the loading. The destructor waits
// for the loading to finish.

#include <thread>

namespace saylark::TopicEngine {

class WarmUp {
public:
    WarmUp();
    ~WarmUp();
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

private:
    std::thread thread_;
};

}  // namespace saylark::TopicEngine
