/*
 * Checks, over a lock file and a socket in a temporary folder, how starts of one application find
 * each other. A start first tries to hand its files over; when that fails it listens, and later
 * starts' files reach it through a signal.
 */
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

#include "AppTestSupport.hpp"
#include "services/SingleInstance.hpp"

namespace saylark::app {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsFilesToTheFirst) {
    SingleInstance first(folder.path(), QStringLiteral("app"));
    ASSERT_FALSE(first.handOver({})) << "nobody is listening yet";
    // Between its hand-over and its listening a start holds the turn.
    EXPECT_FALSE(QLockFile(path("app.lock")).tryLock(0));
    ASSERT_TRUE(first.listen());
    // The temporary QLockFile gives the lock back as the statement ends, so the second start below
    // finds it free.
    EXPECT_TRUE(QLockFile(path("app.lock")).tryLock(0));

    // The socket is in the given folder and only its owner may use it.
    EXPECT_EQ(test::modeOf(path("app.socket").toStdString()) & 077, 0u);

    QStringList received;
    QObject::connect(&first, &SingleInstance::filesReceived, [&](const QStringList& files) { received = files; });
    SingleInstance second(folder.path(), QStringLiteral("app"));
    // The space in the second path shows that two paths sent arrive as two entries, not three.
    ASSERT_TRUE(second.handOver({QStringLiteral("/a/one.saylark"), QStringLiteral("/b/two words.saylark")}));
    ASSERT_TRUE(test::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, (QStringList{QStringLiteral("/a/one.saylark"), QStringLiteral("/b/two words.saylark")}));
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedRunIsReplaced) {
    // A plain file takes the socket's path: nobody answers there, yet listen() must still succeed.
    std::ofstream(path("app.socket").toStdString()) << "left over";
    SingleInstance start(folder.path(), QStringLiteral("app"));
    ASSERT_FALSE(start.handOver({}));
    ASSERT_TRUE(start.listen());

    bool raised = false;
    // A start without files still signals, with an empty list, so a flag records it.
    QObject::connect(&start, &SingleInstance::filesReceived,
                     [&](const QStringList& files) { raised = files.isEmpty(); });
    // The sender is gone before the wait begins; its message must outlive it.
    ASSERT_TRUE(SingleInstance(folder.path(), QStringLiteral("app")).handOver({}));
    EXPECT_TRUE(test::waitUntil([&] { return raised; }));
}

}  // namespace
}  // namespace saylark::app
