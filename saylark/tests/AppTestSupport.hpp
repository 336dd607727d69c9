#pragma once
// Shared by the application's tests: library items and archives on disk.
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "SaylarkCore/archive/Records.hpp"
#include "library/LibraryItem.hpp"

namespace saylark::app::test {

// Runs the event loop until `done` holds or ten seconds pass; true when it held.
// The limit only bounds a failing wait: a busy machine may take seconds for
// what an idle one does at once.
inline bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QEventLoop loop;
    QTimer timer;
    timer.start(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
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

// A small real picture saved at `path` (its format from the extension), the
// folders made; its size in bytes, 0 when it could not be saved.
inline std::int64_t writePicture(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(0x1EA05A);
    if (!picture.save(QString::fromStdString(path.string()))) return 0;
    return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

}  // namespace saylark::app::test
