// LZFSE encode and decode throughput (bytes of uncompressed data per second)
// and compressed size, on the JSON test vector and on a generated archive-like
// JSON payload of 100,000 messages (~16 MB).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "BenchSupport.hpp"
#include "SaylarkCore/archive/lzfse/LZFSE.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Compact JSON like an archive's message list: short keys, ids, GUIDs, dates,
// flags and believable, varied message texts. Deterministic.
Bytes archiveLikeJson(std::size_t messages) {
    // Repeated entries raise a word's odds: "you" is listed three times, so it is drawn three
    // times as often as "hey". The words hold no double quote or backslash, so they can go into
    // the JSON strings unescaped; keep that when adding some.
    static const char* words[] = {
        "hey",     "are",      "you",   "still",   "coming",  "tonight", "I",       "think",    "the",     "train",
        "is",      "late",     "again", "can",     "we",      "move",    "dinner",  "to",       "eight",   "lol",
        "that",    "photo",    "from",  "Lisbon",  "was",     "amazing", "don't",   "forget",   "mum's",   "birthday",
        "on",      "Saturday", "ok",    "sounds",  "good",    "see",     "you",     "there",    "what",    "time",
        "does",    "it",       "start", "running", "ten",     "minutes", "behind",  "sorry",    "thanks",  "so",
        "much",    "love",     "it",    "haha",    "yes",     "no",      "maybe",   "tomorrow", "morning", "call",
        "me",      "when",     "free",  "just",    "landed",  "traffic", "is",      "awful",    "bring",   "the",
        "charger", "please",   "did",   "you",     "see",     "this",    "article", "about",    "coffee",  "meeting",
        "moved",   "Thursday", "happy", "Friday",  "everyone"};
    constexpr std::size_t kWords = sizeof words / sizeof *words;
    // The fixed seed makes each run of one build compress the same bytes, so sizes and speeds can
    // be compared between runs.
    std::mt19937_64 rng(42);
    std::string s = "[";
    // Room for everything before the text: with a six-digit index the formatted part is at most 88
    // characters. snprintf would cut a longer one short and break the JSON, so enlarge this when
    // adding fields.
    char buf[128];
    for (std::size_t i = 0; i < messages; ++i) {
        if (i) s += ',';
        // Six decimals keep seven significant digits, so dates land on steps of 100: the first
        // message with a draw of 400 gives 7.200004e+08.
        std::snprintf(buf, sizeof buf, "{\"i\":%zu,\"g\":\"%08X-%04X-%04X-%04X-%012llX\",\"d\":%.6e,\"h\":%u,\"m\":%s,",
                      i + 1, unsigned(rng()), unsigned(rng() & 0xFFFF), unsigned(rng() & 0xFFFF),
                      unsigned(rng() & 0xFFFF), static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull),
                      7.2e8 + double(i) * 37.5 + double(rng() % 1000), unsigned(rng() % 6),
                      rng() % 2 ? "true" : "false");
        s += buf;
        s += "\"t\":\"";
        // Gives 3 to 24 words per message.
        const std::size_t n = 3 + rng() % 22;
        for (std::size_t w = 0; w < n; ++w) {
            if (w) s += ' ';
            s += words[rng() % kWords];
        }
        // A remainder of 1 or 2 closes the message plainly; about one in three gets an exclamation
        // mark and a nested list instead, so the object shape varies too.
        s += rng() % 3 ? "\"}" : "!\",\"r\":[{\"k\":2000,\"h\":1}]}";
    }
    s += "]";
    return Bytes(s.begin(), s.end());
}

const Bytes& json300k() {
    // Read on the first call and kept for the rest of the process. The callers pass it as an
    // argument, so the file is read before the timed loop starts.
    static const Bytes b = saylark::bench::readFile(saylark::bench::fixturesDir() / "lzfse/json-300k.json");
    return b;
}

const Bytes& archive16M() {
    static const Bytes b = archiveLikeJson(100000);
    return b;
}

// Times whole encode calls, including the allocation and release of each output buffer. The input
// is only borrowed, so it must outlive the call.
void runEncode(benchmark::State& state, const Bytes& input) {
    std::size_t size = 0;
    for (auto _ : state) {
        const Bytes out = saylark::LZFSE::encode(input);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts input bytes, not compressed ones, which puts encode and decode on the same
    // scale.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["input_bytes"] = double(input.size());
    state.counters["compressed_bytes"] = double(size);
}

void runDecode(benchmark::State& state, const Bytes& input) {
    // Encoded once ahead of the loop, so only decoding is timed.
    const Bytes stream = saylark::LZFSE::encode(input);
    for (auto _ : state) {
        const auto out = saylark::LZFSE::decode(stream);
        if (!out || out->size() != input.size()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["compressed_bytes"] = double(stream.size());
}

void BM_EncodeJson300k(benchmark::State& state) { runEncode(state, json300k()); }
void BM_DecodeJson300k(benchmark::State& state) { runDecode(state, json300k()); }
void BM_EncodeArchive16M(benchmark::State& state) { runEncode(state, archive16M()); }
void BM_DecodeArchive16M(benchmark::State& state) { runDecode(state, archive16M()); }

// A long run of one byte against ordinary text of the same size: the match
// search must stop comparing at the longest match the format can use.
constexpr std::size_t k100MB = 100'000'000;
// The parentheses ask for 100,000,000 copies of one byte; braces would mean a list of two
// elements. The temporary lives until runEncode returns.
void BM_EncodeOneByte100M(benchmark::State& state) { runEncode(state, Bytes(k100MB, 'a')); }
void BM_EncodeText100M(benchmark::State& state) {
    static const Bytes text = [] {
        Bytes b = archiveLikeJson(k100MB / 160);
        // 100,000,000 / 160 asks for 625,000 messages, which only comes near the target size. The
        // resize cuts or pads with spaces to the exact length, so the text may end in the middle
        // of a message.
        b.resize(k100MB, ' ');
        return b;
    }();
    runEncode(state, text);
}

// Fixed at three iterations, while the benchmarks without a count let the library choose one.
// Registration builds no input; each payload is made when its benchmark first runs.
BENCHMARK(BM_EncodeOneByte100M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodeText100M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodeJson300k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeJson300k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeArchive16M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeArchive16M)->Unit(benchmark::kMillisecond);

}  // namespace
