// Qt Quick Test cases of the sidebar and the display controls, over a library
// in a private temporary folder.
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtQml/QQmlExtensionPlugin>
#include <memory>

#include "SaylarkCore/archive/UUID.hpp"
#include "design/DisplayPrefs.hpp"
#include "shell/AppSetup.hpp"
#include "shell/FileSafety.hpp"
#include "shell/LibraryStore.hpp"
#include "shell/MacRouter.hpp"

Q_IMPORT_QML_PLUGIN(SaylarkPlugin)

using namespace saylark;
using namespace saylark::app;

namespace {

// Three items: an older own conversation, a newer group, and the sample.
void writeItems(const std::filesystem::path& root) {
    struct Row {
        const char* id;
        const char* title;
        bool group, sample;
        std::int64_t count;
        std::optional<double> first, last;
        double addedAt;
    };
    const Row rows[] = {
        {"11111111-1111-4111-8111-111111111111", "Jordan Avery", false, false, 1234, 600000000.0, 750000000.0, 10},
        {"22222222-2222-4222-8222-222222222222", "Climbing crew", true, false, 1, std::nullopt, std::nullopt, 20},
        {"33333333-3333-4333-8333-333333333333", "Sample", false, true, 0, 660000000.0, std::nullopt, 30},
    };
    for (const Row& r : rows) {
        LibraryItem item;
        item.id = *UUID::parse(r.id);
        item.title = QString::fromUtf8(r.title);
        item.isGroup = r.group;
        item.isSample = r.sample;
        item.messageCount = r.count;
        if (r.first) item.first = Date{*r.first};
        if (r.last) item.last = Date{*r.last};
        item.addedAt = Date{r.addedAt};
        const auto folder = root / r.id;
        FileSafety::makePrivateFolder(folder);
        const QByteArray json = item.toJSON();
        FileSafety::writeAtomically(folder / "meta.json", Bytes(json.begin(), json.end()));
    }
}

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        configureApplication();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    // Runs once per test file; the library and router are made for the first.
    void qmlEngineAvailable(QQmlEngine* engine) {
        if (!library_) {
            dir_ = std::make_unique<QTemporaryDir>();
            const std::filesystem::path root = dir_->filePath(QStringLiteral("Library")).toStdString();
            FileSafety::makePrivateFolder(root);
            writeItems(root);
            library_ = std::make_unique<LibraryStore>(root);
            router_ = std::make_unique<MacRouter>(library_.get());
            registerAppObjects(library_.get(), router_.get());
        }
        addImageProviders(*engine, router_.get());
    }
    void cleanupTestCase() {
        router_.reset();
        library_.reset();
        dir_.reset();
    }

private:
    QTemporaryDir settings_;  // preferences of this run only
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<LibraryStore> library_;
    std::unique_ptr<MacRouter> router_;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(app_quick, Setup)

#include "QuickTestMain.moc"
