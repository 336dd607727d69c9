// Revealing a file: a file manager on the bus is asked to ShowItems the
// file's URI; without one (no service on the bus, or no bus at all) xdg-open,
// a stub first on PATH, is given the file's folder as one argument; and the
// callback hears whether either started.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QUrl>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

#include "AppTestSupport.hpp"
#include "services/FileReveal.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

namespace fs = std::filesystem;

// A session bus of the test's own: dbus-run-session runs a shell that prints
// the bus's address and waits on its input; closing the input ends the bus.
// Its configuration lists no services, so nothing on the machine is started
// for a name nobody owns.
class PrivateBus {
public:
    explicit PrivateBus(const fs::path& dir) {
        std::ofstream(dir / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << dir.string()
            << "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
               "</policy></busconfig>\n";
        process_.start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--config-file=") + QString::fromStdString((dir / "bus.conf").string()),
                        QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null")});
        if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    const QString& address() const { return address_; }

private:
    QProcess process_;
    QString address_;
};

// The file manager's side of the bus: records what it is asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

// Puts a directory first on PATH while it lives.
class PathFirst {
public:
    explicit PathFirst(const fs::path& bin) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", (bin.string() + ":" + old_).c_str(), 1);
    }
    ~PathFirst() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

std::string readText(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(FileReveal, FileManagerOnTheBusElseXdgOpenOfTheFolder) {
    enum class Bus { withFileManager, empty, none };
    const struct {
        const char* name;
        Bus bus;
        bool xdgOpen;  // a stub xdg-open on PATH
        bool started;
        bool shown;   // the file manager got the URI
        bool opened;  // xdg-open got the folder
    } cases[] = {
        {"a file manager answers", Bus::withFileManager, true, true, true, false},
        {"no file manager on the bus", Bus::empty, true, true, false, true},
        {"no bus", Bus::none, true, true, false, true},
        {"neither", Bus::none, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saylark::test::TempDir dir;
        const fs::path bin = dir / "bin", log = dir / "xdg-open.log";
        fs::create_directories(bin);
        if (c.xdgOpen) {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s|' \"$@\" >>'" << log.string() << "'\n";
            ::chmod((bin / "xdg-open").c_str(), 0755);
        }
        // Only the stub's folder and the system's own: no real xdg-open is reachable.
        const PathFirst path(bin);
        if (!c.xdgOpen) ::setenv("PATH", bin.c_str(), 1);

        std::optional<PrivateBus> bus;
        FakeFileManager fileManager;
        QDBusConnection connection(QString{});
        const QString busName = QStringLiteral("reveal-") + QString::fromUtf8(c.name);
        if (c.bus == Bus::none) {
            connection = QDBusConnection::connectToBus(
                QStringLiteral("unix:path=") + QString::fromStdString((dir / "no-bus").string()), busName);
        } else {
            bus.emplace(dir.path());
            ASSERT_FALSE(bus->address().isEmpty()) << "dbus-run-session gave no bus";
            connection = QDBusConnection::connectToBus(bus->address(), busName);
            ASSERT_TRUE(connection.isConnected());
            if (c.bus == Bus::withFileManager) {
                QDBusConnection service = QDBusConnection::connectToBus(bus->address(), busName + QStringLiteral("-fm"));
                ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                                   QDBusConnection::ExportAllSlots));
                ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
            }
        }

        const fs::path folder = dir / "a folder with spaces";
        fs::create_directories(folder);
        std::ofstream(folder / "pack #1.saylark") << "x";
        std::optional<bool> started;
        FileReveal::reveal(
            QString::fromStdString((folder / "pack #1.saylark").string()), [&](bool ok) { started = ok; }, connection);
        // The stub creates its log before it writes the folder into it.
        EXPECT_TRUE(test::waitUntil([&] { return started.has_value() && (!c.opened || readText(log).ends_with('|')); }));
        EXPECT_EQ(started.value_or(!c.started), c.started);
        if (c.shown) {
            // One URI, every reserved character encoded: a bare "#" would end the path.
            ASSERT_EQ(fileManager.shown.size(), 1);
            EXPECT_TRUE(fileManager.shown[0].startsWith(QStringLiteral("file:///")))
                << fileManager.shown[0].toStdString();
            EXPECT_TRUE(fileManager.shown[0].endsWith(QStringLiteral("/a%20folder%20with%20spaces/pack%20%231.saylark")));
            EXPECT_EQ(QUrl(fileManager.shown[0]).toLocalFile().toStdString(), (folder / "pack #1.saylark").string());
        } else {
            EXPECT_TRUE(fileManager.shown.isEmpty());
        }
        EXPECT_EQ(fs::exists(log) ? readText(log) : "", c.opened ? folder.string() + "|" : "");

        QDBusConnection::disconnectFromBus(busName + QStringLiteral("-fm"));
        QDBusConnection::disconnectFromBus(busName);
    }
}

}  // namespace
}  // namespace saylark::app

#include "FileRevealTests.moc"
