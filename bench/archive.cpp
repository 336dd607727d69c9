// The archive's JSON document and archive file, over a generated conversation
// of 100,000 messages: encoding, decoding, and the whole file both ways.
// Opening a conversation is BM_ArchiveReadFile: read, decompress, decode.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "support/ArchiveSamples.hpp"

namespace {

using namespace saylark;

constexpr std::size_t kMessages = 100'000;

const ThreadArchive& conversation() {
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

void BM_ArchiveData(benchmark::State& state) {
    prepare();
    for (auto _ : state) benchmark::DoNotOptimize(ArchiveFile::data(conversation()));
    state.counters["file_MB"] = double(file().size()) / 1e6;
}
BENCHMARK(BM_ArchiveData)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead(benchmark::State& state) {
    prepare();
    for (auto _ : state) benchmark::DoNotOptimize(ArchiveFile::read(std::span<const std::uint8_t>(file())));
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);

void BM_ArchiveReadFile(benchmark::State& state) {
    prepare();
    const auto path = std::filesystem::temp_directory_path() / ("saylark-bench-" + std::to_string(::getpid()) + ".saylark");
    ArchiveFile::write(conversation(), {}, path);
    for (auto _ : state) benchmark::DoNotOptimize(ArchiveFile::read(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ArchiveReadFile)->Unit(benchmark::kMillisecond);

}  // namespace
