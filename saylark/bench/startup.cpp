// Start-up of the real application to its window's first frame, with a
// library of 50 saved conversations, many with people's photos (real JPEG
// pictures, as an address book holds them): the time from starting the process to
// the moment it reports its first frame on standard output. Runs offscreen
// with private XDG folders (and its own single-instance socket folder), so a
// running copy of the application is never touched. The counter app_cpu_ms
// is the application's processor time per start, user and system of all its
// threads, at its first frame: less disturbed by a busy machine than the wall
// time.
// SAYLARK_STARTUP_APP=/path/to/saylark times another build of the
// application (an older one, for a before/after pair) in the same harness.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "library/LibraryStore.hpp"
#include "support/ArchiveSamples.hpp"

extern char** environ;

namespace {

using namespace saylark;
namespace fs = std::filesystem;

constexpr int kConversations = 50;

// A person's photo as an address book holds one: a 512-pixel square JPEG of
// smooth shades, about as large as a face's.
Bytes photo() {
    QImage image(512, 512, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x / 2, y / 2, (x * y / 64) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return Bytes(bytes.begin(), bytes.end());
}

struct StartFolder {
    fs::path home;
    StartFolder() {
        home = saylark::PrivateTempDir::namedFolder("bench") / ("saylark-bench-start-" + std::to_string(::getpid()));
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(home / "config");
        fs::create_directories(home / "tmp");
        app::LibraryStore store(home / "data" / "saylark" / "Library");
        const Bytes face = photo();
        for (int i = 0; i < kConversations; ++i) {
            ThreadArchive archive = test::sampleArchive(std::uint64_t(1000 + i), std::size_t(200 + 40 * i));
            for (Participant& person : archive.participants)
                if (person.imageData) person.imageData = face;
            if (archive.meImageData) archive.meImageData = face;
            store.save(archive, {}, false);
        }
    }
    ~StartFolder() {
        std::error_code ec;
        fs::remove_all(home, ec);
    }
};

// One start: the seconds until the first frame's line (negative when it did
// not come within 30 seconds) and the processor time, user and system, that
// all the application's threads had used by then (to the kernel's tick).
struct Start {
    double seconds = -1;
    double cpuSeconds = 0;
};

// The processor time process `pid` has used so far: fields 14 and 15 of
// /proc/<pid>/stat, after the command's closing parenthesis.
double cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stol(field);
    return double(ticks) / double(::sysconf(_SC_CLK_TCK));
}

Start startToFirstFrame(const StartFolder& folder, const char* platform) {
    std::vector<std::string> env = {
        "SAYLARK_REPORT_FIRST_FRAME=1",
        std::string("QT_QPA_PLATFORM=") + platform,
        "HOME=" + folder.home.string(),
        "XDG_DATA_HOME=" + (folder.home / "data").string(),
        "XDG_CONFIG_HOME=" + (folder.home / "config").string(),
        "XDG_RUNTIME_DIR=" + (folder.home / "runtime").string(),
        "TMPDIR=" + (folder.home / "tmp").string(),
        "USER=saylark-bench",
        "LC_ALL=C.UTF-8",
    };
    for (char** e = environ; *e; ++e)
        for (const char* keep : {"PATH=", "DISPLAY=", "XAUTHORITY=", "QT_QUICK_BACKEND=", "SAYLARK_RESOURCES="})
            if (std::string_view(*e).starts_with(keep)) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* other = std::getenv("SAYLARK_STARTUP_APP");
    std::string program = other && *other ? other : SAYLARK_APP_EXECUTABLE;
    char* argv[] = {program.data(), nullptr};

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    Start result;
    if (spawned == 0) {
        std::string out;
        pollfd p{pipeFds[0], POLLIN, 0};
        while (out.find("first frame\n") == std::string::npos && ::poll(&p, 1, 30000) > 0) {
            char buffer[256];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, std::size_t(n));
        }
        if (out.find("first frame\n") != std::string::npos) {
            result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            result.cpuSeconds = cpuSecondsOf(pid);
        } else {
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeFds[0]);
    return result;
}

void startUp(benchmark::State& state, const char* platform) {
    static const StartFolder folder;
    if (std::string_view(platform) == "xcb" && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run under xvfb-run)");
        return;
    }
    double cpuSeconds = 0;
    for (auto _ : state) {
        const Start run = startToFirstFrame(folder, platform);
        if (run.seconds < 0) {
            state.SkipWithError("the application showed no frame");
            break;
        }
        state.SetIterationTime(run.seconds);
        cpuSeconds += run.cpuSeconds;
    }
    state.counters["conversations"] = kConversations;
    state.counters["app_cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}

void BM_StartToFirstFrameOffscreen(benchmark::State& state) { startUp(state, "offscreen"); }
BENCHMARK(BM_StartToFirstFrameOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartToFirstFrameX11(benchmark::State& state) { startUp(state, "xcb"); }
BENCHMARK(BM_StartToFirstFrameX11)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
