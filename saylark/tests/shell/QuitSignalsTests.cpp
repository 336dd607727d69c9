// The application as a process: ended by the session's signals while a
// database is open, it leaves no snapshot behind and its status names the
// signal; at start it removes the snapshots of processes that no longer run
// and keeps those of running ones.
#include <gtest/gtest.h>

#include <QProcess>
#include <csignal>
#include <cstring>
#include <functional>
#include <filesystem>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "shell/QuitSignals.hpp"
#include "support/GeneratedDatabase.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {
namespace fs = std::filesystem;
using saylark::test::TempDir;

// The snapshot folders of process `pid`.
std::vector<fs::path> snapshotsOf(qint64 pid) {
    std::vector<fs::path> found;
    const std::string prefix = std::string(MessagesDatabase::kSnapshotPrefix) + std::to_string(pid) + "-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(PrivateTempDir::base(), ec))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    return found;
}

// The application built beside these tests, or empty.
QString appExecutable() {
    std::error_code ec;
    const fs::path app = fs::read_symlink("/proc/self/exe", ec).parent_path() / "saylark";
    return !ec && fs::exists(app) ? QString::fromStdString(app.string()) : QString{};
}

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The application in folders of its own (its own runtime folder: no other
// test's window takes its start over).
struct AppProcess {
    TempDir home;
    QProcess process;

    explicit AppProcess(const QStringList& arguments, bool quitAfterFirstFrame = false) {
        fs::create_directories(home / "runtime");
        ::chmod((home / "runtime").c_str(), 0700);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = QString::fromStdString(home.path().string());
        env.insert("HOME", root);
        env.insert("XDG_RUNTIME_DIR", root + "/runtime");
        env.insert("XDG_DATA_HOME", root + "/data");
        env.insert("XDG_CONFIG_HOME", root + "/config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (quitAfterFirstFrame) env.insert("SAYLARK_REPORT_FIRST_FRAME", "1");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(appExecutable(), arguments);
    }
    ~AppProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

TEST(QuitSignals, EndTheApplicationAsClosingItsWindowDoes) {
    if (appExecutable().isEmpty()) GTEST_SKIP() << "no application beside the tests";
    SAYLARK_REQUIRE_GENERATED(gen, "modern", 3, 2000);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        AppProcess app({"--database", QString::fromStdString(gen.database.string())});
        ASSERT_TRUE(app.process.waitForStarted(10000));
        const qint64 pid = app.process.processId();
        // The database is open once its snapshot holds the copy.
        ASSERT_TRUE(waitFor([&] {
            const auto found = snapshotsOf(pid);
            std::error_code ec;
            return !found.empty() && fs::file_size(found.front() / "snapshot.db", ec) > 0 && !ec;
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), signal), 0);
        ASSERT_TRUE(app.process.waitForFinished(30000));
        EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(app.process.exitCode(), QuitSignals::exitStatus(signal));
        EXPECT_TRUE(snapshotsOf(pid).empty());
    }
}

TEST(QuitSignals, StartRemovesOnlyTheSnapshotsOfEndedProcesses) {
    if (appExecutable().isEmpty()) GTEST_SKIP() << "no application beside the tests";
    // A process that has ended, and this one, which runs.
    const pid_t deadPid = ::fork();
    if (deadPid == 0) ::_exit(0);
    ASSERT_GT(deadPid, 0);
    ASSERT_EQ(::waitpid(deadPid, nullptr, 0), deadPid);
    const fs::path base = PrivateTempDir::base();
    const std::string prefix(MessagesDatabase::kSnapshotPrefix);
    const fs::path dead = base / (prefix + std::to_string(deadPid) + "-left");
    const fs::path live = base / (prefix + std::to_string(::getpid()) + "-kept");
    for (const fs::path& folder : {dead, live}) {
        fs::create_directories(folder);
        test::writeBytes(folder / "snapshot.db", {'c', 'o', 'p', 'y'});
    }
    const fs::path other = base / ("saylark-other-" + std::to_string(deadPid) + "-kept");
    fs::create_directories(other);

    AppProcess app({}, /*quitAfterFirstFrame=*/true);
    ASSERT_TRUE(app.process.waitForFinished(60000));
    EXPECT_EQ(app.process.exitCode(), 0);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live / "snapshot.db"));
    EXPECT_TRUE(fs::exists(other)) << "only snapshot folders are tidied";
    std::error_code ec;
    fs::remove_all(live, ec);
    fs::remove_all(other, ec);
}

}  // namespace
}  // namespace saylark::app
