// The archive's JSON document and archive file, over a generated conversation
// of 100,000 messages: encoding, decoding, and the whole file both ways.
// Opening a conversation is BM_ArchiveReadFile: read, decompress, decode.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "support/ArchiveSamples.hpp"

namespace {

using namespace saylark;

constexpr std::size_t kMessages = 100'000;

const ThreadArchive& conversation() {
    // Built on the first call and kept for the whole run; the fixed seed of 42 gives the
    // benchmarks the same conversation to work on.
    static const ThreadArchive archive = test::sampleArchive(42, {.messages = kMessages, .group = true});
    return archive;
}

const Bytes& document() {
    static const Bytes json = ArchiveJSON::encode(conversation());
    return json;
}

const Bytes& file() {
    static const Bytes bytes = ArchiveFile::data(conversation());
    return bytes;
}

// Builds the inputs before the clock runs.
void prepare() {
    (void)document();
    (void)file();
}

// Times the encoding alone. The throughput is counted in bytes of JSON produced, so it can be
// compared directly with BM_DecodeJSON, which counts the same document.
void BM_EncodeJSON(benchmark::State& state) {
    prepare();
    for (auto _ : state) benchmark::DoNotOptimize(ArchiveJSON::encode(conversation()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * document().size()));
    state.counters["json_MB"] = double(document().size()) / 1e6;
}
BENCHMARK(BM_EncodeJSON)->Unit(benchmark::kMillisecond);

void BM_DecodeJSON(benchmark::State& state) {
    prepare();
    for (auto _ : state) benchmark::DoNotOptimize(ArchiveJSON::decode(document()));
    state.SetBytesProcessed(std::int64_t(state.iterations() * document().size()));
}
BENCHMARK(BM_DecodeJSON)->Unit(benchmark::kMillisecond);

// Times the making of the complete archive in memory, with nothing written to disk; file_MB beside
// json_MB shows how much smaller or larger the file is than its JSON.
void BM_ArchiveData(benchmark::State& state) {
    prepare();
    for (auto _ : state) benchmark::DoNotOptimize(ArchiveFile::data(conversation()));
    state.counters["file_MB"] = double(file().size()) / 1e6;
}
BENCHMARK(BM_ArchiveData)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead(benchmark::State& state) {
    prepare();
    // Hands over bytes already in memory, where BM_ArchiveReadFile passes a path; the difference
    // between the two is the cost of getting the file's contents.
    for (auto _ : state) benchmark::DoNotOptimize(ArchiveFile::read(std::span<const std::uint8_t>(file())));
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);

void BM_ArchiveReadFile(benchmark::State& state) {
    prepare();
    // The process id keeps two benchmark runs at the same time from writing to one file.
    const auto path =
        saylark::PrivateTempDir::namedFolder("bench") / ("saylark-bench-" + std::to_string(::getpid()) + ".saylark");
    // Written once before the loop, so only the reading is timed.
    ArchiveFile::write(conversation(), {}, path);
    for (auto _ : state) benchmark::DoNotOptimize(ArchiveFile::read(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ArchiveReadFile)->Unit(benchmark::kMillisecond);

// A small file whose document repeats a minimal message a few million
// times: refused at its second message, long before millions of records
// are built.
void BM_ArchiveReadAmplified(benchmark::State& state) {
    // Built once and kept, because the library may call this function several times while it
    // settles the number of iterations.
    static const Bytes amplified = [] {
        std::string json = "{\"messages\":[";
        // Each element takes 14 bytes, so the document grows to about 42 MB before compression.
        for (int i = 0; i < 3'000'000; ++i) json += "{\"i\":0,\"d\":0},";
        // Turns the comma after the last element into the closing bracket, which keeps the JSON
        // well formed.
        json.back() = ']';
        json += "}";
        const Bytes payload = LZFSE::encode(Bytes(json.begin(), json.end()));
        Bytes out(ArchiveFile::magic().begin(), ArchiveFile::magic().end());
        // The header follows the magic bytes: the version in 4 bytes, then the payload's size in
        // 8, both lowest byte first. A size of 0x1234 is stored as 34 12 and six zeros.
        for (std::size_t i = 0; i < 4; ++i) out.push_back(std::uint8_t(ArchiveFile::version >> (8 * i)));
        for (std::size_t i = 0; i < 8; ++i) out.push_back(std::uint8_t(std::uint64_t(payload.size()) >> (8 * i)));
        out.insert(out.end(), payload.begin(), payload.end());
        out.insert(out.end(), 4, 0);
        return out;
    }();
    // A SaylarkError is the expected result of each pass, and the time measured is the time to
    // refuse. A read that returns normally marks the benchmark as failed.
    for (auto _ : state) {
        try {
            ArchiveFile::read(std::span<const std::uint8_t>(amplified));
            state.SkipWithError("the amplified archive was accepted");
        } catch (const SaylarkError&) {}
    }
    state.counters["file_KB"] = double(amplified.size()) / 1e3;
}
BENCHMARK(BM_ArchiveReadAmplified)->Unit(benchmark::kMillisecond);

}  // namespace
