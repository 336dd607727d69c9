// Exports of large conversations: PDF of 10,000 and 100,000 messages, CSV and
// plain text of 100,000, and the PDF of 70,576 messages against its CSV
// export measured in the same run (their ratio holds under load).

#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.hpp"
#include "SaylarkCore/export/Exporter.hpp"
#include "SaylarkCore/export/PDFExporter.hpp"
#include "support/ArchiveSamples.hpp"

namespace {

using namespace saylark;

// Each size is made on first use only.
const ThreadArchive& archiveOf(std::size_t messages) {
    if (messages == 10'000) {
        static const ThreadArchive small = test::sampleArchive(7, {.messages = 10'000, .unusualTexts = false});
        return small;
    }
    if (messages == 70'576) {
        static const ThreadArchive middle = test::sampleArchive(7, {.messages = 70'576, .unusualTexts = false});
        return middle;
    }
    static const ThreadArchive large = test::sampleArchive(7, {.messages = 100'000, .unusualTexts = false});
    return large;
}

void PDF(benchmark::State& state) {
    const auto& archive = archiveOf(std::size_t(state.range(0)));
    std::size_t bytes = 0;
    const std::size_t before = bench::residentBytes();
    for (auto _ : state) bytes = PDFExporter::render(archive.messages, archive, std::nullopt).size();
    state.counters["bytes"] = double(bytes);
    // What the export leaves resident once its document is handed over.
    state.counters["resident_growth_MB"] = (double(bench::residentBytes()) - double(before)) / 1e6;
    state.counters["messages/s"] =
        benchmark::Counter(double(archive.messages.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakRSS_MB"] = double(bench::peakRSS()) / 1e6;
}
BENCHMARK(PDF)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

// The PDF and the CSV of one conversation, each timed on its own in every
// iteration; "PDF_per_CSV" is the ratio of their times.
void PDFAgainstCSV70k(benchmark::State& state) {
    const auto& archive = archiveOf(70'576);
    using Clock = std::chrono::steady_clock;
    double pdf = 0, csv = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(Exporter::csv(archive.messages, archive));
        const auto between = Clock::now();
        benchmark::DoNotOptimize(PDFExporter::render(archive.messages, archive, std::nullopt));
        csv += std::chrono::duration<double>(between - start).count();
        pdf += std::chrono::duration<double>(Clock::now() - between).count();
    }
    state.counters["CSV_s"] = csv / double(state.iterations());
    state.counters["PDF_s"] = pdf / double(state.iterations());
    state.counters["PDF_per_CSV"] = pdf / csv;
}
BENCHMARK(PDFAgainstCSV70k)->Unit(benchmark::kSecond)->Iterations(1);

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
