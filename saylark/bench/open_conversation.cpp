// Opening a saved conversation of 100,000 (and, for the whole open and its
// memory, 500,000) messages from the library: the whole open (archive read,
// decompression, decoding, the damage check and the model's indexes) with the
// page faults it takes, each part alone, and the memory the open model holds.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "conversation/ConversationModel.hpp"
#include "shell/LibraryStore.hpp"
#include "support/ArchiveSamples.hpp"

namespace {

using namespace saylark;
using namespace saylark::app;

constexpr std::size_t kMessages = 100'000;
constexpr std::size_t kLargest = 500'000;

// A library in a private temporary folder holding the one large conversation.
struct BigLibrary {
    std::filesystem::path dir;
    std::unique_ptr<LibraryStore> store;
    LibraryItem item;
    ThreadArchive archive;

    explicit BigLibrary(std::size_t messages) {
        dir = std::filesystem::temp_directory_path() /
              ("saylark-bench-open-" + std::to_string(::getpid()) + "-" + std::to_string(messages));
        archive = test::sampleArchive(42, {.messages = messages, .group = true});
        store = std::make_unique<LibraryStore>(dir / "Library");
        item = store->save(archive, {}, false);
    }
    ~BigLibrary() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path file() const { return dir / "Library" / item.id.text() / "conversation.saylark"; }
};

// The library of `messages` messages, made on first use; one at a time.
BigLibrary& library(std::size_t messages = kMessages) {
    static std::unique_ptr<BigLibrary> big;
    if (!big || big->archive.messages.size() != messages) {
        big.reset();
        big = std::make_unique<BigLibrary>(messages);
    }
    return *big;
}

// Resident memory now (not the peak), in bytes.
std::size_t currentRSS() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Page faults of this process so far: first touches of fresh memory, which
// are a large part of an open's cost on a virtual machine.
double pageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// The clock stops while the previous model is freed: closing is not opening.
void BM_OpenConversation(benchmark::State& state) {
    BigLibrary& big = library(std::size_t(state.range(0)));
    std::shared_ptr<ConversationModel> model;
    double faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.reset();
        const double before = pageFaults();
        state.ResumeTiming();
        model = big.store->openNow(big.item);
        benchmark::DoNotOptimize(model.get());
        faults += pageFaults() - before;
    }
    state.counters["messages"] = double(big.archive.messages.size());
    state.counters["faults_per_open"] = faults / double(state.iterations());
}
BENCHMARK(BM_OpenConversation)->Arg(kMessages)->Arg(kLargest)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_ReadLibraryCopy(benchmark::State& state) {
    BigLibrary& big = library(std::size_t(state.range(0)));
    std::optional<ArchiveFile::Contents> contents;
    for (auto _ : state) {
        state.PauseTiming();
        contents.reset();
        state.ResumeTiming();
        contents = ArchiveFile::read(big.file());
        benchmark::DoNotOptimize(contents->archive.messages.data());
    }
}
BENCHMARK(BM_ReadLibraryCopy)->Arg(kMessages)->Arg(kLargest)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_DeriveModel(benchmark::State& state) {
    BigLibrary& big = library(std::size_t(state.range(0)));
    std::optional<ConversationModel> model;
    for (auto _ : state) {
        state.PauseTiming();
        model.reset();
        ThreadArchive copy = big.archive;
        state.ResumeTiming();
        model.emplace(std::move(copy), big.item, big.dir);
        benchmark::DoNotOptimize(model->folded().data());
    }
}
BENCHMARK(BM_DeriveModel)->Arg(kMessages)->Arg(kLargest)->Unit(benchmark::kMillisecond)->MinTime(3);

// What an open model costs while it is on screen: resident memory after the
// open minus before it, with freed temporaries handed back to the system
// before each reading.
void BM_OpenModelMemory(benchmark::State& state) {
    BigLibrary& big = library(std::size_t(state.range(0)));
    double delta = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        const std::size_t before = currentRSS();
        auto model = big.store->openNow(big.item);
        ::malloc_trim(0);
        delta = double(currentRSS()) - double(before);
        benchmark::DoNotOptimize(model.get());
    }
    state.counters["rss_delta_MB"] = delta / 1e6;
    state.counters["bytes_per_message"] = delta / double(big.archive.messages.size());
}
BENCHMARK(BM_OpenModelMemory)->Arg(kMessages)->Arg(kLargest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
