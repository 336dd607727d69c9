// Message-body decoding throughput: the real sample bodies, over and over,
// through the archive reader, the byte scanner, and decode (both in turn).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "SaylarkCore/messages/TypedStream.hpp"

namespace {

using Body = std::vector<std::uint8_t>;

// Loads the sample bodies on the first call and keeps them for the process, so the benchmarks
// decode identical bytes and file reading stays outside the timed loop.
const std::vector<Body>& bodies() {
    static const std::vector<Body> all = [] {
        std::vector<Body> out;
        const auto dir = saylark::bench::fixturesDir() / "real" / "streamtyped";
        std::error_code ec;
        // With an error code passed in, a folder that cannot be opened yields an empty range
        // instead of an exception; the empty list then makes run() skip.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            const auto bytes = saylark::bench::readFile(entry.path());
            out.emplace_back(bytes.begin(), bytes.end());
        }
        return out;
    }();
    return all;
}

// Takes the decoder as a template parameter, so each lambda can be inlined. One iteration is a
// pass over all bodies, so the time shown is per pass, not per body.
template <class Decode>
void run(benchmark::State& state, Decode decode) {
    const auto& all = bodies();
    if (all.empty()) {
        state.SkipWithError("the real message body fixtures are absent");
        return;
    }
    std::int64_t count = 0, bytes = 0;
    for (auto _ : state) {
        for (const auto& body : all) {
            benchmark::DoNotOptimize(decode(body));
            bytes += static_cast<std::int64_t>(body.size());
        }
        // Totals grow over all iterations, as the counters below expect: 3 passes over 10 bodies
        // give 30 items.
        count += static_cast<std::int64_t>(all.size());
    }
    state.SetItemsProcessed(count);  // bodies per second
    state.SetBytesProcessed(bytes);
}

void BM_FoundationReader(benchmark::State& state) {
    run(state, [](const Body& b) { return saylark::TypedStream::foundationDecode(b); });
}
void BM_OwnScanner(benchmark::State& state) {
    run(state, [](const Body& b) { return saylark::TypedStream::ownDecode(b); });
}
void BM_Decode(benchmark::State& state) {
    run(state, [](const Body& b) { return saylark::TypedStream::decode(b); });
}
void BM_DecodeBoth(benchmark::State& state) {
    run(state, [](const Body& b) { return saylark::TypedStream::decodeBoth(b); });
}

}  // namespace

BENCHMARK(BM_FoundationReader);
BENCHMARK(BM_OwnScanner);
BENCHMARK(BM_Decode);
BENCHMARK(BM_DecodeBoth);
