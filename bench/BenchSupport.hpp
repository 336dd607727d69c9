#pragma once
// Helpers shared by the benchmarks.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace saylark::bench {

std::filesystem::path fixturesDir();
std::vector<unsigned char> readFile(const std::filesystem::path& path);
// Peak resident set size of this process so far, in bytes.
std::size_t peakRSS();
// Starts a new peak: afterwards peakRSSSinceReset() gives the highest
// resident set size since this call (Linux's VmHWM, which clear_refs resets).
void resetPeakRSS();
std::size_t peakRSSSinceReset();

// The process's CPU time (user and system, all threads) and page faults
// (minor and major) so far.
struct Usage {
    double cpuSeconds = 0;
    std::int64_t pageFaults = 0;
};
Usage usage();

// Watches the process's anonymous resident memory (its heap, stacks and
// private maps, not the pages of mapped files, which the kernel can drop at
// any time) from a thread of its own, every millisecond, and keeps the
// highest figure seen until it is destroyed.
class AnonymousPeak {
public:
    AnonymousPeak();
    ~AnonymousPeak();
    AnonymousPeak(const AnonymousPeak&) = delete;
    AnonymousPeak& operator=(const AnonymousPeak&) = delete;
    // The highest figure so far, in bytes, and when it was first seen.
    std::size_t bytes() const;
    std::chrono::steady_clock::time_point when() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Steps a statement to its end, touching every column the way a row reader
// does (pointers and lengths), without building anything; returns a sum of
// what it touched so that nothing is optimised away.
std::int64_t stepAll(sqlite3* db, const std::string& sql);
// The three statements a conversation read runs on a database of the newest
// schema (every column present), for the chats of `chatList` ("1,2,3").
std::vector<std::string> threadStatements(const std::string& chatList);

}  // namespace saylark::bench
