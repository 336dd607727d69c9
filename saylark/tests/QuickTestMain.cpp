// Qt Quick Test cases of the sidebar, the display controls and the
// conversation screen, over a library in a private temporary folder. The
// singleton Fixtures of the module "SaylarkTest" makes open conversations.
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtQml/QQmlExtensionPlugin>
#include <memory>

#include "SaylarkCore/archive/UUID.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "conversation/ConversationModel.hpp"
#include "support/ArchiveSamples.hpp"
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
        AtomicFile::write(folder / "meta.json", Bytes(json.begin(), json.end()), AtomicFile::Protection::complete);
    }
}

// Open conversations made from the test archives, kept until the run ends.
class Fixtures : public QObject {
    Q_OBJECT
public:
    explicit Fixtures(MacRouter* router) : router_(router) {}
    // A conversation of `messages` messages (a group for odd seeds).
    Q_INVOKABLE saylark::app::ConversationModel* conversation(int seed, int messages) {
        ThreadArchive archive = test::sampleArchive(static_cast<std::uint64_t>(seed), static_cast<std::size_t>(messages));
        LibraryItem item = LibraryItem::from(archive, false);
        models_.push_back(std::make_shared<ConversationModel>(std::move(archive), item, "/nonexistent"));
        QQmlEngine::setObjectOwnership(models_.back().get(), QQmlEngine::CppOwnership);
        return models_.back().get();
    }
    // Gives the router's selection a model of its own, as a finished load would.
    Q_INVOKABLE void finishLoad(int seed, int messages) {
        if (!router_->selected()) return;
        ThreadArchive archive = test::sampleArchive(static_cast<std::uint64_t>(seed), static_cast<std::size_t>(messages));
        LibraryItem item = LibraryItem::from(archive, false);
        item.id = *router_->selected();
        router_->finishLoad(item.id, std::make_shared<ConversationModel>(std::move(archive), item, "/nonexistent"));
    }

private:
    MacRouter* router_;
    std::vector<std::shared_ptr<ConversationModel>> models_;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        configureApplication();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    // Runs once per test file; the library and router are made for the first.
    void qmlEngineAvailable(QQmlEngine* engine) {
        addImageProviders(*engine);
        if (library_) return;
        dir_ = std::make_unique<QTemporaryDir>();
        const std::filesystem::path root = dir_->filePath(QStringLiteral("Library")).toStdString();
        FileSafety::makePrivateFolder(root);
        writeItems(root);
        library_ = std::make_unique<LibraryStore>(root);
        router_ = std::make_unique<MacRouter>(library_.get());
        registerAppObjects(library_.get(), router_.get());
        fixtures_ = std::make_unique<Fixtures>(router_.get());
        qmlRegisterSingletonInstance("SaylarkTest", 1, 0, "Fixtures", fixtures_.get());
    }
    void cleanupTestCase() {
        fixtures_.reset();
        router_.reset();
        library_.reset();
        dir_.reset();
    }

private:
    QTemporaryDir settings_;  // preferences of this run only
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<LibraryStore> library_;
    std::unique_ptr<MacRouter> router_;
    std::unique_ptr<Fixtures> fixtures_;
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(app_quick, Setup)

#include "QuickTestMain.moc"
