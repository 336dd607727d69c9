// Parsing address-book files: time and the memory held at the peak, for files
// of 1, 8 and 64 MB of vCard 2.1 cards whose quoted-printable notes run to
// 512 KB in 76-byte soft lines, as exporters write notes and photos, and for
// files of lines of bare parameters ("FN;;;;...;:x", a megabyte short of the
// line limit each, and one of the whole file). Goal: linear, a 64 MB file in
// under 2 s on one core, the peak a few times the file's size.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.hpp"
#include "SaylarkCore/platform/VCardStore.hpp"

namespace {

constexpr std::size_t kNoteBytes = std::size_t{512} << 10;

std::string cardFile(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + kNoteBytes);
    for (int n = 0; text.size() < bytes; ++n) {
        text += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Person;Number " + std::to_string(n) + "\r\nTEL;CELL:+1 555 01" +
                std::to_string(10 + n % 90) + "\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:";
        for (std::size_t written = 0; written < kNoteBytes; written += 76) {
            text += "Caf=C3=A9 notes and more text of a long note in soft lines, line after lin=\r\n";
        }
        text += "end\r\nEND:VCARD\r\n";
    }
    return text;
}

void BM_ParseCards(benchmark::State& state) {
    const std::string text = cardFile(std::size_t(state.range(0)) << 20);
    std::size_t cards = 0, peak = 0;
    for (auto _ : state) {
        saylark::bench::AnonymousPeak watch(saylark::bench::AnonymousPeak::Figure::heapInUse);
        cards = saylark::VCardStore::parse(text).size();
        peak = std::max(peak, watch.growth());
        benchmark::DoNotOptimize(cards);
    }
    state.counters["cards"] = double(cards);
    state.counters["file_MB"] = double(text.size()) / double(1 << 20);
    state.counters["peak_MB"] = double(peak) / double(1 << 20);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseCards)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Lines of nothing but semicolons: each just under the line limit, or, with
// `oneLine`, the whole file on one line.
std::string semicolonFile(std::size_t bytes, bool oneLine) {
    std::string text = "BEGIN:VCARD\nFN:x\n";
    const std::size_t line = oneLine ? bytes : saylark::VCardStore::kLineLimit - 8;
    while (text.size() < bytes) text += "FN" + std::string(line, ';') + ":x\n";
    return text + "END:VCARD\n";
}

void BM_ParseSemicolons(benchmark::State& state) {
    const std::string text = semicolonFile(std::size_t(state.range(0)) << 20, state.range(1) != 0);
    std::size_t peak = 0;
    for (auto _ : state) {
        saylark::bench::AnonymousPeak watch(saylark::bench::AnonymousPeak::Figure::heapInUse);
        benchmark::DoNotOptimize(saylark::VCardStore::parse(text));
        peak = std::max(peak, watch.growth());
    }
    state.counters["file_MB"] = double(text.size()) / double(1 << 20);
    state.counters["peak_MB"] = double(peak) / double(1 << 20);
}
BENCHMARK(BM_ParseSemicolons)
    ->ArgsProduct({{8, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
