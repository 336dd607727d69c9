// Opening a saved conversation of 100,000 (and, for the whole open and its
// memory, 500,000) messages from the library: the whole open (archive read,
// decompression, decoding, the damage check and the model's indexes) with the
// page faults it takes, warm and cold, each part alone, and the memory the
// open model holds.
//
// A cold open is the first open in a fresh process of an archive the page
// cache does not hold: each iteration drops the file's cached pages and runs
// this program again as `--open-once <library> <item id>`, which opens the
// item once and prints its wall and CPU seconds and page faults.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QEventLoop>

#include "BenchSupport.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/OpenConversation.hpp"
#include "library/LibraryStore.hpp"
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
        dir = saylark::PrivateTempDir::namedFolder("bench") /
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

// Drops the file's pages from the page cache (they are clean, so no writing
// is needed and no privilege).
void evictFromPageCache(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// What one open in a fresh process took.
struct ColdOpen {
    double seconds = 0, cpuSeconds = 0, faults = 0;
};

// Runs this program again to open the item once; nothing when the child fails.
std::optional<ColdOpen> openInFreshProcess(const BigLibrary& big) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const std::string root = (big.dir / "Library").string(), id = big.item.id.text();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl("/proc/self/exe", "bench_app_open_conversation", "--open-once", root.c_str(), id.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char text[256] = {};
    std::size_t filled = 0;
    for (long n; filled + 1 < sizeof text && (n = ::read(out[0], text + filled, sizeof text - 1 - filled)) > 0;)
        filled += std::size_t(n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ColdOpen open;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text, "%lf %lf %lf", &open.seconds, &open.cpuSeconds, &open.faults) != 3)
        return std::nullopt;
    return open;
}

// The child's side: one open, its figures on standard output.
int openOnce(const char* root, const char* id) {
    LibraryStore store{std::filesystem::path(root)};
    const auto uuid = UUID::parse(id);
    const LibraryItem* item = uuid ? store.find(*uuid) : nullptr;
    if (!item) return 1;
    const LibraryItem copy = *item;
    const bench::Usage before = bench::usage();
    const auto start = std::chrono::steady_clock::now();
    auto model = openNow(store, copy);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const bench::Usage after = bench::usage();
    benchmark::DoNotOptimize(model.get());
    std::printf("%.6f %.6f %lld\n", took.count(), after.cpuSeconds - before.cpuSeconds,
                static_cast<long long>(after.pageFaults - before.pageFaults));
    std::fflush(stdout);
    // The model's teardown is not part of an open.
    ::_exit(0);
}

// Each iteration a fresh process opens the archive after its pages left the cache.
void BM_OpenConversationCold(benchmark::State& state) {
    BigLibrary& big = library(std::size_t(state.range(0)));
    ColdOpen sum;
    for (auto _ : state) {
        evictFromPageCache(big.file());
        const auto open = openInFreshProcess(big);
        if (!open) {
            state.SkipWithError("the fresh process could not open the archive");
            break;
        }
        state.SetIterationTime(open->seconds);
        sum.cpuSeconds += open->cpuSeconds;
        sum.faults += open->faults;
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cpu_s_per_open"] = sum.cpuSeconds / n;
    state.counters["faults_per_open"] = sum.faults / n;
}
BENCHMARK(BM_OpenConversationCold)
    ->Arg(kMessages)
    ->Arg(kLargest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A warm open: the file in the page cache and the process having opened it
// before. The clock stops while the previous model is freed: closing is not
// opening. Page faults are first touches of fresh memory, which are a large
// part of an open's cost on a virtual machine.
void BM_OpenConversation(benchmark::State& state) {
    BigLibrary& big = library(std::size_t(state.range(0)));
    std::shared_ptr<ConversationModel> model = openNow(*big.store, big.item);
    double faults = 0, cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.reset();
        const bench::Usage before = bench::usage();
        state.ResumeTiming();
        model = openNow(*big.store, big.item);
        benchmark::DoNotOptimize(model.get());
        state.PauseTiming();
        const bench::Usage after = bench::usage();
        faults += double(after.pageFaults - before.pageFaults);
        cpuSeconds += after.cpuSeconds - before.cpuSeconds;
        state.ResumeTiming();
    }
    state.counters["messages"] = double(big.archive.messages.size());
    state.counters["faults_per_open"] = faults / double(state.iterations());
    state.counters["cpu_s_per_open"] = cpuSeconds / double(state.iterations());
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
        auto model = openNow(*big.store, big.item);
        ::malloc_trim(0);
        delta = double(currentRSS()) - double(before);
        benchmark::DoNotOptimize(model.get());
    }
    state.counters["rss_delta_MB"] = delta / 1e6;
    state.counters["bytes_per_message"] = delta / double(big.archive.messages.size());
}
BENCHMARK(BM_OpenModelMemory)->Arg(kMessages)->Arg(kLargest)->Unit(benchmark::kMillisecond)->Iterations(3);

// An archive file from outside opened as a person does: imported into the
// library on a worker, then opened, until its model is there. Each iteration
// imports into a library of its own (removed while the clock stops).
void BM_ImportThenOpen(benchmark::State& state) {
    BigLibrary& big = library(std::size_t(state.range(0)));
    const std::filesystem::path outside = big.dir / "outside.saylark";
    ArchiveFile::write(big.archive, {}, outside);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path root = big.dir / ("Import-" + std::to_string(round++));
        auto store = std::make_unique<LibraryStore>(root);
        QObject context;
        QEventLoop loop;
        std::shared_ptr<ConversationModel> model;
        state.ResumeTiming();
        store->importInBackground(outside, &context, [&](std::optional<LibraryItem> item) {
            if (!item) return loop.quit();
            openInBackground(store->loader(*item), &context, [&](std::shared_ptr<ConversationModel> opened) {
                model = std::move(opened);
                loop.quit();
            });
        });
        loop.exec();
        state.PauseTiming();
        if (!model) state.SkipWithError("the import or the open failed");
        model.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportThenOpen)->Arg(kMessages)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--open-once") == 0) return openOnce(argv[2], argv[3]);
    QCoreApplication app(argc, argv);  // the import and the open report through its event loop
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
