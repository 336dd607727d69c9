// Exports of large conversations: PDF of 10,000 messages, CSV and plain text of 100,000.

#include <benchmark/benchmark.h>

#include "BenchSupport.hpp"
#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/PDFExporter.hpp"
#include "support/ArchiveSamples.hpp"

namespace {

using namespace saylark;

const ThreadArchive& archiveOf(std::size_t messages) {
    static const ThreadArchive small = test::sampleArchive(7, {.messages = 10'000, .unusualTexts = false});
    static const ThreadArchive large = test::sampleArchive(7, {.messages = 100'000, .unusualTexts = false});
    return messages == 10'000 ? small : large;
}

void PDF10k(benchmark::State& state) {
    const auto& archive = archiveOf(10'000);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = PDFExporter::render(archive.messages, archive, std::nullopt).size();
    state.counters["bytes"] = double(bytes);
    state.counters["messages/s"] = benchmark::Counter(double(archive.messages.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakRSS_MB"] = double(bench::peakRSS()) / 1e6;
}
BENCHMARK(PDF10k)->Unit(benchmark::kSecond)->Iterations(1);

void PDFPagination10k(benchmark::State& state) {
    const auto& archive = archiveOf(10'000);
    const PDFExporter::Typesetter typesetter;
    std::size_t pages = 0;
    for (auto _ : state) {
        const auto blocks = PDFExporter::makeBlocks(typesetter, archive.messages, archive);
        pages = PDFExporter::paginate(blocks).size();
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(PDFPagination10k)->Unit(benchmark::kMillisecond)->Iterations(1);

void CSV100k(benchmark::State& state) {
    const auto& archive = archiveOf(100'000);
    for (auto _ : state) benchmark::DoNotOptimize(Exporter::csv(archive.messages, archive));
    state.SetItemsProcessed(state.iterations() * std::int64_t(archive.messages.size()));
}
BENCHMARK(CSV100k)->Unit(benchmark::kMillisecond);

void PlainText100k(benchmark::State& state) {
    const auto& archive = archiveOf(100'000);
    const TranscriptStyle style{TranscriptStyle::Lines::timeAndName, true, true, true, false};
    for (auto _ : state) benchmark::DoNotOptimize(Exporter::plainText(archive.messages, archive, style, std::nullopt));
    state.SetItemsProcessed(state.iterations() * std::int64_t(archive.messages.size()));
}
BENCHMARK(PlainText100k)->Unit(benchmark::kMillisecond);

}  // namespace
