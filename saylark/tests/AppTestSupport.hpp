#pragma once
// Shared by the application's tests: library items and archives on disk.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "SaylarkCore/archive/Records.hpp"
#include "shell/LibraryItem.hpp"

namespace saylark::app::test {

// Runs the event loop until `done` holds or two seconds pass; true when it held.
inline bool waitUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer timer;
    timer.start(5);
    for (int i = 0; i < 400 && !done(); ++i) {
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit, Qt::SingleShotConnection);
        loop.exec();
    }
    return done();
}

inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

}  // namespace saylark::app::test
