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
// The resident set size now (Linux's VmRSS), in bytes.
std::size_t residentBytes();
// Starts a new peak: afterwards peakRSSSinceReset() gives the highest
// resident set size since this call (Linux's VmHWM, which clear_refs resets).
// The kernel folds the current size into that figure only now and then, from
// counters kept per CPU, so it can miss a short peak of memory freed again and
// can even read below a figure taken earlier: for the memory a piece of work
// adds, use AnonymousPeak::growth().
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
// highest figure seen until it is destroyed. With heapInUse it watches the
// bytes the program holds allocated instead (malloc's own count), which also
// sees memory that reuses pages freed earlier and so adds nothing resident.
class AnonymousPeak {
public:
    enum class Figure { anonymousResident, heapInUse };
    explicit AnonymousPeak(Figure figure = Figure::anonymousResident);
    ~AnonymousPeak();
    AnonymousPeak(const AnonymousPeak&) = delete;
    AnonymousPeak& operator=(const AnonymousPeak&) = delete;
    // The highest figure so far, in bytes, and when it was first seen.
    std::size_t bytes() const;
    // How far the highest figure rose above the one at construction; never
    // below zero.
    std::size_t growth() const;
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
