// GoogleTest over a QGuiApplication on the offscreen platform, so fonts,
// colours, settings and the event loop work as in the application.
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/AppSetup.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The generated databases come from the build's own make-db.
    if (qEnvironmentVariableIsEmpty("SAYLARK_DEV")) qputenv("SAYLARK_DEV", SAYLARK_BINARY_DIR "/bin/saylark-dev");
    QGuiApplication app(argc, argv);
    saylark::app::configureApplication();
    // Each test process keeps its preferences to itself (CTest runs them in parallel).
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
