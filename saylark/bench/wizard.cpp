// The save wizard's work: opening a source up to the people list shown
// (worker time and the longest stall of the main thread), a keystroke in the
// pick step's search over 5,000 entries, building the address book from
// 10,000 vCards (2,000 with photos) and resolving a handle, and a save
// through the flow against the bare extraction of the same conversation and
// against the archive's writing alone, and the flow against bare extraction
// with the archive's writing, taking turns.
//
// Two databases are made by make-db and kept from run to run in the private
// temporary folder (a million rows take minutes to make): for opening, a
// million rows in about 5,000 conversations (SAYLARK_BENCH_WIZARD_MESSAGES
// sets another size); for saving, one whose busiest person has about 100,000
// messages. SAYLARK_BENCH_WIZARD_DB names one database to use for both.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <time.h>

#include "SaylarkCore/base/Base64.hpp"
#include "SaylarkCore/extract/Extractor.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "library/LibraryStore.hpp"
#include "wizard/ContactsResolver.hpp"
#include "wizard/ExtractFlow.hpp"
#include "wizard/PeoplePickModel.hpp"
#include "wizard/SaveRun.hpp"

namespace {

namespace fs = std::filesystem;
using namespace saylark;
using namespace saylark::app;

// This run's folder, removed at exit.
struct WorkDir {
    fs::path path = PrivateTempDir::makeFolder("bench-wizard-");
    ~WorkDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& workDir() {
    static const WorkDir dir;
    return dir.path;
}

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench_app_wizard";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication instance(argc, argv);
    return instance;
}

// A make-db database of `messages` rows and `people` people (0: as make-db
// picks), made once and kept under a name that says what it holds.
fs::path database(const std::string& messages, const std::string& people) {
    if (const char* given = std::getenv("SAYLARK_BENCH_WIZARD_DB")) return fs::path(given);
    const fs::path out =
        PrivateTempDir::namedFolder("bench-wizard-databases") / ("seed3-" + messages + "-" + people + ".db");
    if (fs::exists(out)) return out;
    // Made under another name and renamed when complete; its attachment folder
    // and manifest take their final names from it (the rows point there).
    const fs::path part = out.string() + ".part";
    std::error_code ec;
    for (const char* extension : {".part", ".attachments", ".manifest.json"})
        fs::remove_all(fs::path(part).replace_extension(extension), ec);
    const std::string command = std::string(SAYLARK_DEV_EXECUTABLE) + " make-db '" + part.string() +
                                "' --seed 3 --messages " + messages + (people == "0" ? "" : " --people " + people) +
                                " > /dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    fs::rename(part, out);
    return out;
}

// A million rows in about 5,000 conversations.
const fs::path& openingDatabase() {
    static const fs::path db = [] {
        const char* size = std::getenv("SAYLARK_BENCH_WIZARD_MESSAGES");
        return database(size ? size : "1000000", "3400");
    }();
    return db;
}

// Its busiest person has about 100,000 messages.
const fs::path& savingDatabase() {
    static const fs::path db = database("640000", "0");
    return db;
}

// Runs the event loop until `done`, measuring the longest gap between two
// ticks of a 1 ms timer: how long the main thread was busy at one time.
double longestStallMs(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    tick.start();
    // Sleeps until the next event (the overload with a time limit ignores
    // WaitForMoreEvents and would spin, taking a core from the work measured).
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return static_cast<double>(worst) / 1e6;
}

void BM_OpenSourceToPeople(benchmark::State& state) {
    app();
    const fs::path db = openingDatabase();
    LibraryStore library(workDir() / "Library");
    ExtractFlow::Environment env;
    env.contactsFolder = workDir() / "NoContacts";
    double stall = 0;
    std::size_t people = 0;
    std::int64_t messages = 0;  // group chats count their own
    for (auto _ : state) {
        ExtractFlow flow(&library, LaunchOptions{{}, db, false}, env);
        flow.handleAppear();
        stall = std::max(stall,
                         longestStallMs([&] { return flow.step() == ExtractFlow::Pick || !flow.error().isEmpty(); }));
        people = flow.people().size();
        messages = 0;
        for (const PersonSummary& p : flow.people()) messages += p.messageCount;
    }
    state.counters["stall_ms"] = stall;
    state.counters["people"] = static_cast<double>(people);
    state.counters["messages"] = static_cast<double>(messages);
}
BENCHMARK(BM_OpenSourceToPeople)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::vector<PersonSummary> manyPeople(std::size_t n) {
    std::vector<PersonSummary> people(n);
    std::mt19937 random(7);
    const char* names[] = {"Ana", "Ben", "Chloé", "Dmitri", "Eun-ji", "Farah", "Gus", "Hana", "Ines", "Jonas"};
    for (std::size_t i = 0; i < n; ++i) {
        PersonSummary& p = people[i];
        p.id = "p:" + std::to_string(1000000 + i);
        p.name = std::string(names[random() % 10]) + " " + names[random() % 10] + "son " + std::to_string(i);
        p.handles = {{"+1555" + std::to_string(1000000 + i), Service::iMessage},
                     {"user" + std::to_string(i) + "@example.com", Service::iMessage}};
        p.isGroup = i % 9 == 0;
        p.messageCount = static_cast<std::int64_t>(random() % 50000);
    }
    return people;
}

// One keystroke each: the query grows letter by letter, as typed.
void BM_SearchKeystroke(benchmark::State& state) {
    const auto people = manyPeople(5000);
    std::unordered_set<std::string> chosen;
    PeoplePickModel persons(&people, &chosen, "image://wizard/"), groups(&people, &chosen, "image://wizard/");
    const PeopleSearchIndex index(people);  // made once, as the flow's load does
    const QString typed = QStringLiteral("ana bensonx5551000");
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PeoplePickModel::fillSections(persons, groups, people, index, typed.left(1 + i++ % typed.size()));
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

// A 64 x 64 JPEG made once with Qt, base64.
std::string photoBase64() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return Base64::encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()));
}

fs::path contactsFolder() {
    static const fs::path folder = [] {
        const fs::path f = workDir() / "Contacts";
        fs::create_directories(f);
        const std::string photo = photoBase64();
        for (int file = 0; file < 10; ++file) {
            std::ofstream out(f / ("cards-" + std::to_string(file) + ".vcf"));
            for (int i = file * 1000; i < (file + 1) * 1000; ++i) {
                out << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person " << i << "\r\nTEL;TYPE=CELL:+1 555 " << (1000000 + i)
                    << "\r\nEMAIL:p" << i << "@example.com\r\n";
                if (i % 5 == 0) out << "PHOTO;ENCODING=b;TYPE=JPEG:" << photo << "\r\n";
                out << "END:VCARD\r\n";
            }
        }
        return f;
    }();
    return folder;
}

void BM_BuildAddressBook(benchmark::State& state) {
    const fs::path folder = contactsFolder();
    std::size_t keys = 0;
    for (auto _ : state) keys = ContactsResolver::load(folder)->size();
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_BuildAddressBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Resolve(benchmark::State& state) {
    const auto resolver = ContactsResolver::load(contactsFolder());
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(resolver->resolve("+1 (555) " + std::to_string(1000000 + i++ % 10000)));
}
BENCHMARK(BM_Resolve);

// The busiest person of the database.
PersonSummary busiest(MessagesDatabase& db) {
    auto people = db.listPeople();
    auto it = std::find_if(people.begin(), people.end(), [](const PersonSummary& p) { return !p.isGroup; });
    return *it;
}

void BM_SaveBareExtract(benchmark::State& state) {
    MessagesDatabase db(savingDatabase(), SourceInfo::Kind::testData);
    const PersonSummary person = busiest(db);
    for (auto _ : state) benchmark::DoNotOptimize(Extractor::extract(person, db, SaveRun::options()));
    state.counters["messages"] = static_cast<double>(person.messageCount);
}
BENCHMARK(BM_SaveBareExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The part of a save that bare extraction does not do: the library's folder
// staged (the archive encoded, compressed and written, its meta.json).
void BM_SaveArchiveWriting(benchmark::State& state) {
    MessagesDatabase db(savingDatabase(), SourceInfo::Kind::testData);
    const ThreadArchive archive = Extractor::extract(busiest(db), db, SaveRun::options());
    LibraryStore library(workDir() / "StageLibrary");
    for (auto _ : state) StagedSave staged = library.stage(archive, {}, false);  // removed when dropped
    state.counters["messages"] = static_cast<double>(archive.messages.size());
}
BENCHMARK(BM_SaveArchiveWriting)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SaveThroughTheFlow(benchmark::State& state) {
    app();
    auto db = std::make_shared<MessagesDatabase>(savingDatabase(), SourceInfo::Kind::testData);
    const PersonSummary person = busiest(*db);
    LibraryStore library(workDir() / "SaveLibrary");
    double stall = 0;
    for (auto _ : state) {
        SaveRun run(&library, {{person}, db, false, std::nullopt, workDir() / "Receipts"});
        stall = std::max(stall, longestStallMs([&] { return run.finished(); }));
    }
    state.counters["stall_ms"] = stall;
    state.counters["messages"] = static_cast<double>(person.messageCount);
}
BENCHMARK(BM_SaveThroughTheFlow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The flow against the same work done bare, both writing the archive: bare
// is Extractor::extract and the library's staging of the archive (its folder
// written, then removed untimed); the flow is a whole SaveRun (the same two,
// progress reports, the commit on the main thread and the receipt). The two
// take turns, nine rounds in one run, so the machine's load falls on both
// alike. The counters give each side's median wall time with its fastest and
// slowest round, its median CPU time (all threads of the process), and the
// flow's extra time in per cent of bare: the ratio of the medians, and the
// lowest and highest of the rounds.
struct Sides {
    std::vector<double> wall, cpu;
};

double processCPUms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs `work`, adding its wall and CPU times to `side`; the wall time.
template <class Work>
double timed(Sides& side, Work work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = processCPUms();
    work();
    side.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    side.cpu.push_back(processCPUms() - cpu);
    return side.wall.back();
}

void BM_SaveFlowAgainstBareWithWriting(benchmark::State& state) {
    app();
    auto db = std::make_shared<MessagesDatabase>(savingDatabase(), SourceInfo::Kind::testData);
    const PersonSummary person = busiest(*db);
    LibraryStore bareLibrary(workDir() / "BareLibrary"), flowLibrary(workDir() / "FlowLibrary");
    Sides bare, flow;
    std::optional<StagedSave> bareStaged;  // removed outside the timing, as the flow keeps its copy
    auto runBare = [&] {
        return timed(bare, [&] {
            const ThreadArchive archive = Extractor::extract(person, *db, SaveRun::options());
            bareStaged.emplace(bareLibrary.stage(archive, {}, false));
        });
    };
    auto runFlow = [&] {
        std::optional<SaveRun> run;
        return timed(flow, [&] {
            run.emplace(&flowLibrary, SaveRun::Settings{{person}, db, false, std::nullopt, workDir() / "FlowReceipts"});
            while (!run->finished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
    };
    std::vector<double> extraPercent;
    for (auto _ : state) {
        for (int round = 0; round < 9; ++round) {
            const bool bareFirst = round % 2 == 0;
            double b = 0, f = 0;
            if (bareFirst) b = runBare();
            f = runFlow();
            if (!bareFirst) b = runBare();
            bareStaged.reset();
            extraPercent.push_back(100.0 * (f / b - 1.0));
        }
    }
    auto report = [&](const char* name, const Sides& side) {
        const std::string n(name);
        state.counters[n + "_ms"] = median(side.wall);
        state.counters[n + "_min"] = *std::min_element(side.wall.begin(), side.wall.end());
        state.counters[n + "_max"] = *std::max_element(side.wall.begin(), side.wall.end());
        state.counters[n + "_cpu_ms"] = median(side.cpu);
    };
    report("bare", bare);
    report("flow", flow);
    state.counters["extra_pct"] = 100.0 * (median(flow.wall) / median(bare.wall) - 1.0);
    state.counters["extra_low"] = *std::min_element(extraPercent.begin(), extraPercent.end());
    state.counters["extra_high"] = *std::max_element(extraPercent.begin(), extraPercent.end());
    state.counters["messages"] = static_cast<double>(person.messageCount);
}
BENCHMARK(BM_SaveFlowAgainstBareWithWriting)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
