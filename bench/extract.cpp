// The whole extraction on generated databases: the largest conversation of a
// make-db history of 50,000, 575,000 and 2,875,000 message rows (about
// 14,000, 100,000 and 500,000 rows of one person), read, built, organised and
// written as an archive file. Beside it, the bare SQL of the read (the same
// three statements stepped, nothing built) and the building of messages from
// the rows of a 200,000-row conversation. The detectors and each organising
// step are also timed on their own on the built messages, and the rows'
// preparing (decoding, attachments, detectors) on its own on the read rows.
//
// Counters, in seconds unless named otherwise: the five phases as the run's
// progress reports mark them (organising split by the topic engine's first
// report, which comes after its tokenising, and its last one, after which the
// categories run), the
// archive write, the peak resident set size of the iteration (peak_MB, which
// counts the pages of the database's memory map that the read touched, and
// peak_anon_MB, the process's own memory without them, and peak_phase, the
// number of the phase that saw it, 5 for the write), the process's CPU
// time and page faults, and the rows and messages of the conversation. The databases are made once with
// `saylark-dev make-db --seed 1` and cached in the build's bench-cache folder.

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchSupport.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/extract/CategoryEngine.hpp"
#include "SaylarkCore/extract/Detectors.hpp"
#include "SaylarkCore/extract/Extractor.hpp"
#include "SaylarkCore/extract/Organizer.hpp"
#include "SaylarkCore/extract/RowWalk.hpp"
#include "SaylarkCore/extract/TopicEngine.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/messages/SQLiteDB.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"

namespace {

namespace fs = std::filesystem;
using saylark::MessagesDatabase;
using saylark::PersonSummary;
using saylark::Extractor::Phase;
using Clock = std::chrono::steady_clock;

fs::path binDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }
fs::path cacheDir() { return binDir().parent_path() / "bench-cache"; }

// The cached generated database of `rows` message rows, made on first use.
fs::path generated(std::int64_t rows) {
    const fs::path dir = cacheDir();
    fs::create_directories(dir);
    const fs::path db = dir / ("generated-" + std::to_string(rows) + ".db");
    if (fs::exists(db)) return db;
    const std::string command = (binDir() / "saylark-dev").string() + " make-db " + db.string() + " --messages " +
                                std::to_string(rows) + " --seed 1 > /dev/null";
    if (std::system(command.c_str()) != 0 || !fs::exists(db)) throw std::runtime_error("make-db failed: " + command);
    return db;
}

// One open snapshot per database and its largest conversation.
struct Source {
    std::unique_ptr<MessagesDatabase> db;
    PersonSummary person;
};

Source& source(std::int64_t rows) {
    static std::map<std::int64_t, Source> open;
    Source& s = open[rows];
    if (!s.db) {
        s.db = std::make_unique<MessagesDatabase>(generated(rows), saylark::SourceInfo::Kind::databaseFile);
        const auto people = s.db->listPeople();
        s.person = *std::max_element(people.begin(), people.end(),
                                     [](const auto& a, const auto& b) { return a.messageCount < b.messageCount; });
    }
    return s;
}

std::string chatList(const PersonSummary& person) {
    std::string out;
    for (const auto id : person.chatIDs) {
        if (!out.empty()) out += ',';
        out += std::to_string(id);
    }
    return out;
}

// When each phase began (its first report), and, within organising, the
// topic engine's first and last reports and the final (organizing, 1).
struct Marks {
    Clock::time_point phase[5];
    bool seen[5] = {};
    Clock::time_point firstTopic, lastTopic, organized;
    bool topicSeen = false;

    void report(Phase p, double fraction) {
        const auto now = Clock::now();
        const auto i = static_cast<std::size_t>(p);
        if (!seen[i]) {
            seen[i] = true;
            phase[i] = now;
            if (p == Phase::organizing) firstTopic = lastTopic = now;
            return;
        }
        if (p != Phase::organizing) return;
        if (fraction >= 1.0) {
            organized = now;
            return;
        }
        if (!topicSeen) firstTopic = now;
        topicSeen = true;
        lastTopic = now;
    }
};

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void BM_Extract(benchmark::State& state) {
    Source& s = source(state.range(0));
    const fs::path out =
        saylark::PrivateTempDir::namedFolder("bench") / ("bench-extract-" + std::to_string(getpid()) + ".saylark");
    double read = 0, decode = 0, detect = 0, organise = 0, topics = 0, categories = 0, sessions = 0, write = 0;
    std::size_t peak = 0, anonymous = 0, messages = 0, rowsRead = 0;
    int peakPhase = 0;  // the counter number of the phase that saw peak_anon_MB
    double cpu = 0, faults = 0;
    for (auto _ : state) {
        saylark::bench::resetPeakRSS();
        const saylark::bench::AnonymousPeak watch;
        const saylark::bench::Usage before = saylark::bench::usage();
        Marks marks;
        const auto start = Clock::now();
        const saylark::ThreadArchive archive =
            saylark::Extractor::extract(s.person, *s.db, {}, [&](Phase p, double f) { marks.report(p, f); });
        const auto extracted = Clock::now();
        saylark::ArchiveFile::write(archive, {}, out);
        const auto written = Clock::now();
        peak = std::max(peak, saylark::bench::peakRSSSinceReset());
        if (watch.bytes() > anonymous) {
            anonymous = watch.bytes();
            const Clock::time_point starts[] = {start, marks.phase[1], marks.phase[2], marks.phase[3], extracted};
            peakPhase = 0;
            for (const auto& at : starts) peakPhase += watch.when() >= at ? 1 : 0;
        }
        const saylark::bench::Usage after = saylark::bench::usage();
        cpu += after.cpuSeconds - before.cpuSeconds;
        faults += double(after.pageFaults - before.pageFaults);

        const auto& m = marks.phase;
        read += seconds(start, m[1]);
        decode += seconds(m[1], m[2]);
        detect += seconds(m[2], m[3]);
        organise += seconds(m[3], marks.organized);
        sessions += seconds(m[3], marks.firstTopic);
        topics += seconds(marks.firstTopic, marks.lastTopic);
        categories += seconds(marks.lastTopic, marks.organized);
        write += seconds(extracted, written);
        messages = archive.messages.size();
        rowsRead = static_cast<std::size_t>(archive.report.rowsRead);
    }
    fs::remove(out);
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["1_read"] = benchmark::Counter(read, avg);
    state.counters["2_decode"] = benchmark::Counter(decode, avg);
    state.counters["3_detect"] = benchmark::Counter(detect, avg);
    state.counters["4_organise"] = benchmark::Counter(organise, avg);
    state.counters["4a_to_tokens"] = benchmark::Counter(sessions, avg);
    state.counters["4b_topics_rest"] = benchmark::Counter(topics, avg);
    state.counters["4c_categories"] = benchmark::Counter(categories, avg);
    state.counters["5_write"] = benchmark::Counter(write, avg);
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_anon_MB"] = double(anonymous) / 1e6;
    state.counters["peak_phase"] = peakPhase;
    state.counters["cpu_s"] = benchmark::Counter(cpu, avg);
    state.counters["faults"] = benchmark::Counter(faults, avg);
    state.counters["rows"] = double(rowsRead);
    state.counters["messages"] = double(messages);
}

// The same three statements the read runs, stepped with their columns touched.
void BM_ExtractBareSQL(benchmark::State& state) {
    Source& s = source(state.range(0));
    const auto statements = saylark::bench::threadStatements(chatList(s.person));
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const std::string& sql : statements) sum += saylark::bench::stepAll(s.db->db().handle(), sql);
        benchmark::DoNotOptimize(sum);
    }
    // Message rows per second, to set beside the detectors' rate.
    const auto rows = s.db->readThread(s.person.chatIDs).messages.size();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows));
}

// The detectors on all cores over the conversation's built messages.
void BM_Detectors(benchmark::State& state) {
    Source& s = source(state.range(0));
    const saylark::RawThread thread = s.db->readThread(s.person.chatIDs);
    saylark::ExtractionReport report;
    const std::vector<saylark::Message> built =
        saylark::Extractor::messagesFromRows(thread.messages, thread.attachments, thread.handles, {}, report);
    std::vector<saylark::Message> messages;
    for (auto _ : state) {
        state.PauseTiming();
        messages = built;
        state.ResumeTiming();
        saylark::Detectors::annotate(messages);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(built.size()));
}

// Decoding, replies and reactions of the first 200,000 rows of the largest
// conversation of the biggest database (rows in date order, as read).
void BM_MessagesFromRows(benchmark::State& state) {
    Source& s = source(2'875'000);
    const saylark::RawThread thread = s.db->readThread(s.person.chatIDs);
    const auto rows = std::span<const saylark::RawMessage>(thread.messages)
                          .first(std::min<std::size_t>(thread.messages.size(), std::size_t(state.range(0))));
    std::size_t messages = 0;
    for (auto _ : state) {
        saylark::ExtractionReport report;
        const auto built = saylark::Extractor::messagesFromRows(rows, thread.attachments, thread.handles, {}, report);
        messages = built.size();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows.size()));
    state.counters["messages"] = double(messages);
}

// The rows of the conversation made ready for the walk as the extraction's
// read makes them (bodies decoded both ways, detectors run), on all
// processors; cpu_s is the process's CPU time for one pass.
void BM_PrepareRows(benchmark::State& state) {
    Source& s = source(state.range(0));
    const saylark::RawThread thread = s.db->readThread(s.person.chatIDs);
    const saylark::Extractor::RowContext context{thread.attachments, thread.handles, true, true};
    double cpu = 0;
    for (auto _ : state) {
        const saylark::bench::Usage before = saylark::bench::usage();
        const auto prepared = saylark::Extractor::prepareRows(thread.messages, context);
        benchmark::DoNotOptimize(prepared.size());
        cpu += saylark::bench::usage().cpuSeconds - before.cpuSeconds;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(thread.messages.size()));
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The organising steps one by one on the conversation's finished messages
// (built, reactions applied, detectors run), as the run calls them.
void BM_OrganiseSteps(benchmark::State& state) {
    Source& s = source(state.range(0));
    const saylark::RawThread thread = s.db->readThread(s.person.chatIDs);
    saylark::ExtractionReport report;
    std::vector<saylark::Message> built =
        saylark::Extractor::messagesFromRows(thread.messages, thread.attachments, thread.handles, {}, report);
    saylark::Detectors::annotate(built);
    double sessions = 0, language = 0, topics = 0, categories = 0;
    std::vector<saylark::Message> messages;
    for (auto _ : state) {
        state.PauseTiming();
        messages = built;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        std::vector<saylark::Session> found = saylark::Organizer::sessions(messages, 10800);
        const auto t1 = Clock::now();
        const auto dominant = saylark::Organizer::dominantLanguage(messages);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(saylark::TopicEngine::topics(messages, found, dominant, {}));
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(saylark::CategoryEngine::categorize(messages, found));
        const auto t4 = Clock::now();
        sessions += seconds(t0, t1);
        language += seconds(t1, t2);
        topics += seconds(t2, t3);
        categories += seconds(t3, t4);
    }
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["sessions"] = benchmark::Counter(sessions, avg);
    state.counters["language"] = benchmark::Counter(language, avg);
    state.counters["topics"] = benchmark::Counter(topics, avg);
    state.counters["categories"] = benchmark::Counter(categories, avg);
    state.counters["messages"] = double(built.size());
}

// A message body crafted to make a reader walk its type again for every
// element: an attributed string "hi" whose one extra group is an array of n
// one-byte structures, each holding n / 50 empty structures, about 1 MB in all.
std::string craftedBody() {
    constexpr std::size_t n = 200'000, empty = n / 50;
    std::string type = "[" + std::to_string(n) + "{s=c";
    for (std::size_t i = 0; i < empty; ++i) type += "{e=}";
    type += "}]";
    const auto counted = [](const std::string& text) {
        std::string out = "\x82";
        for (int i = 0; i < 4; ++i) out += char((text.size() >> (8 * i)) & 0xFF);
        return out + text;
    };
    using namespace std::string_literals;  // the bytes hold NULs
    std::string body = "\x04\x0bstreamtyped\x81\xe8\x03"s;
    body += "\x84\x01@"s;                                                           // type "@"
    body += "\x84\x84\x84\x12NSAttributedString\x00\x84\x84\x08NSObject\x00\x85"s;  // root and classes
    body += "\x92\x84\x84\x84\x08NSString\x00\x94"s;                                // "@", its string
    body += "\x84\x01+\x02hi\x86"s;                                                 // "+", the text, end
    body += "\x84"s + counted(type) + std::string(n, 'x');                          // the crafted group
    body += "\x86";
    return body;
}

// The 50,000-row database's largest conversation, with (1) or without (0)
// one crafted body in place of a message's own.
void BM_ExtractWithCraftedBody(benchmark::State& state) {
    static std::map<std::int64_t, Source> open;
    Source& s = open[state.range(0)];
    if (!s.db) {
        const fs::path copy = cacheDir() / ("crafted-" + std::to_string(state.range(0)) + ".db");
        fs::copy_file(generated(50'000), copy, fs::copy_options::overwrite_existing);
        const PersonSummary person = source(50'000).person;
        if (state.range(0) == 1) {
            saylark::SQLiteDB db(copy.string(), /*readOnly=*/false, /*uri=*/false);
            sqlite3_stmt* update = nullptr;
            sqlite3_prepare_v2(db.handle(),
                               "UPDATE message SET attributedBody = ?1 WHERE ROWID = (SELECT message_id FROM "
                               "chat_message_join WHERE chat_id = ?2 LIMIT 1)",
                               -1, &update, nullptr);
            const std::string body = craftedBody();
            sqlite3_bind_blob(update, 1, body.data(), int(body.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 2, person.chatIDs.front());
            if (sqlite3_step(update) != SQLITE_DONE) state.SkipWithError("the crafted body was not stored");
            sqlite3_finalize(update);
        }
        s.db = std::make_unique<MessagesDatabase>(copy, saylark::SourceInfo::Kind::databaseFile);
        s.person = person;
    }
    for (auto _ : state) benchmark::DoNotOptimize(saylark::Extractor::extract(s.person, *s.db, {}, {}));
}

}  // namespace

BENCHMARK(BM_Extract)->Arg(50'000)->Arg(575'000)->Arg(2'875'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ExtractBareSQL)->Arg(50'000)->Arg(575'000)->Arg(2'875'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Detectors)->Arg(575'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrganiseSteps)
    ->Arg(50'000)
    ->Arg(575'000)
    ->Arg(2'875'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_ExtractWithCraftedBody)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PrepareRows)->Arg(575'000)->Arg(2'875'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MessagesFromRows)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseRealTime();
