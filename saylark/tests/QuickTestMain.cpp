// Qt Quick Test cases of the sidebar, the display controls and the
// conversation screen, over a library in a private temporary folder. The
// singleton Fixtures of the module "SaylarkTest" makes open conversations.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/archive/UUID.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/send/SendToiPhone.hpp"
#include "support/ArchiveSamples.hpp"
#include "design/DisplayPrefs.hpp"
#include "shell/AppSetup.hpp"
#include "services/FileSafety.hpp"
#include "library/LibraryStore.hpp"
#include "shell/MacRouter.hpp"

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
    Fixtures(MacRouter* router, LibraryStore* library, std::filesystem::path root)
        : router_(router), library_(library), root_(std::move(root)) {}
    // Puts the three items back as the run began, nothing selected, so that
    // a test that deletes or opens one leaves nothing for the next.
    Q_INVOKABLE void resetLibrary() {
        router_->startExtraction();
        writeItems(root_);
        library_->reload();
    }
    // Forgets a conversation's chosen style, as an item that never had one.
    Q_INVOKABLE void clearStyle(saylark::app::ConversationModel* conversation) {
        conversation->setStyle(std::nullopt, *library_);
    }
    // A conversation of `messages` messages (a group for odd seeds).
    Q_INVOKABLE saylark::app::ConversationModel* conversation(int seed, int messages) {
        ThreadArchive archive =
            test::sampleArchive(static_cast<std::uint64_t>(seed), static_cast<std::size_t>(messages));
        LibraryItem item = LibraryItem::from(archive, false);
        models_.push_back(std::make_shared<ConversationModel>(std::move(archive), item, "/nonexistent"));
        QQmlEngine::setObjectOwnership(models_.back().get(), QQmlEngine::CppOwnership);
        return models_.back().get();
    }
    // The same with one message's words replaced (a plain text message).
    Q_INVOKABLE saylark::app::ConversationModel* conversationWithText(int seed, int messages, int index,
                                                                      const QString& text) {
        ThreadArchive archive =
            test::sampleArchive(static_cast<std::uint64_t>(seed), static_cast<std::size_t>(messages));
        Message& m = archive.messages.at(static_cast<std::size_t>(index));
        m.text = text.toStdString();
        m.kind = MessageKind::text;
        m.unsent = false;
        LibraryItem item = LibraryItem::from(archive, false);
        models_.push_back(std::make_shared<ConversationModel>(std::move(archive), item, "/nonexistent"));
        QQmlEngine::setObjectOwnership(models_.back().get(), QQmlEngine::CppOwnership);
        return models_.back().get();
    }
    // Gives the router's selection a model of its own, as a finished load would.
    Q_INVOKABLE void finishLoad(int seed, int messages) {
        if (!router_->selected()) return;
        ThreadArchive archive =
            test::sampleArchive(static_cast<std::uint64_t>(seed), static_cast<std::size_t>(messages));
        LibraryItem item = LibraryItem::from(archive, false);
        item.id = *router_->selected();
        router_->finishLoad(item.id, std::make_shared<ConversationModel>(std::move(archive), item, "/nonexistent"));
    }

    // A conversation whose first messages carry the photos and the place the
    // tests name; its folder holds the stored previews:
    //   0: "kept.jpg", 12,345 bytes, only its stored preview on disk
    //   1: "zero.png", 0 bytes, its own file at its path (in the folder's
    //      "Attachments") when `ownFile`
    //   2: "cloud.heic", in iCloud, no preview
    //   3: "a.jpg" and "b.mov", previews stored
    //   4: a place, with coordinates when `placed`, else an address without
    //   5: "tool.jpg", an image by its record whose file is a program
    // No other message has an attachment or a place.
    Q_INVOKABLE saylark::app::ConversationModel* photoConversation(bool ownFile, bool placed) {
        ThreadArchive archive = test::sampleArchive(2, 40);
        for (Message& m : archive.messages) {
            m.attachments.clear();
            m.place.reset();
        }
        const std::filesystem::path folder = dir_.filePath(QString::number(models_.size())).toStdString();
        std::filesystem::create_directories(folder / "previews");
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(0x5B, 0x7C, 0xFA));
        const auto save = [&](const std::filesystem::path& path) {
            picture.save(QString::fromStdString(path.string()));
        };
        const auto attach = [&](std::size_t message, const char* name, AttachmentKind kind,
                                std::int64_t bytes) -> Attachment& {
            Message& m = archive.messages.at(message);
            m.kind = MessageKind::text;
            m.unsent = false;
            Attachment a;
            a.name = name;
            a.kind = kind;
            a.bytes = bytes;
            m.attachments.push_back(a);
            return m.attachments.back();
        };
        const auto stored = [&](Attachment& a, const std::string& preview) {
            a.preview = preview;
            save(folder / "previews" / preview);
        };
        Attachment& kept = attach(0, "kept.jpg", AttachmentKind::image, 12345);
        kept.path = (folder / "gone.jpg").string();
        stored(kept, "p0-0.jpg");
        Attachment& zero = attach(1, "zero.png", AttachmentKind::image, 0);
        std::filesystem::create_directories(folder / "Attachments");
        zero.path = (folder / "Attachments" / "zero.png").string();
        if (ownFile) save(folder / "Attachments" / "zero.png");
        attach(2, "cloud.heic", AttachmentKind::image, 2000000).missing = true;
        stored(attach(3, "a.jpg", AttachmentKind::image, 5000), "p3-0.jpg");
        stored(attach(3, "b.mov", AttachmentKind::video, 90000), "p3-1.jpg");
        Attachment& tool = attach(5, "tool.jpg", AttachmentKind::image, 1004);
        tool.path = (folder / "Attachments" / "tool.jpg").string();
        std::ofstream(*tool.path, std::ios::binary) << std::string(
                                                           "\x7f"
                                                           "ELF",
                                                           4)
                                                    << std::string(1000, '\0');
        Message& m = archive.messages.at(4);
        m.kind = MessageKind::text;
        m.place = Place{};
        m.place->label = "Harbour Street 4";
        if (placed) {
            m.place->latitude = 48.2;
            m.place->longitude = 16.37;
        }
        LibraryItem item = LibraryItem::from(archive, false);
        models_.push_back(std::make_shared<ConversationModel>(std::move(archive), item, folder));
        QQmlEngine::setObjectOwnership(models_.back().get(), QQmlEngine::CppOwnership);
        return models_.back().get();
    }
    // Makes a send button's packs wait (at most five seconds) until
    // releasePacking, reporting a growing percentage meanwhile, then fail, in
    // a folder of this run.
    Q_INVOKABLE void holdPacking(QObject* sender) {
        auto* send = qobject_cast<SendToiPhone*>(sender);
        if (!send) return;
        *held_ = true;
        const std::filesystem::path folder = dir_.filePath(QStringLiteral("send")).toStdString();
        std::filesystem::create_directories(folder);
        send->setFolder([folder] { return folder; });
        send->setWriter([held = held_](const ThreadArchive&, const PhonePack::Files&, const std::filesystem::path&,
                                       const PhonePack::Progress& progress) {
            for (int i = 0; i < 500 && *held; ++i) {
                if (progress && i >= 20) progress(std::min(1.0, (i - 20) / 100.0));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            throw saylark::SaylarkError::badArchive("held");
        });
    }
    Q_INVOKABLE void releasePacking() { *held_ = false; }

    // A new empty folder of this run, for file dialogs to show.
    Q_INVOKABLE QString scratchFolder() {
        const QString path = dir_.filePath(QStringLiteral("scratch-%1").arg(++scratch_));
        QDir().mkpath(path);
        return path;
    }
    Q_INVOKABLE void makeFolder(const QString& path) { QDir().mkpath(path); }
    Q_INVOKABLE void writeFile(const QString& path, const QString& text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }
    Q_INVOKABLE QString readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    Q_INVOKABLE bool exists(const QString& path) { return QFileInfo::exists(path); }

private:
    MacRouter* router_;
    LibraryStore* library_;
    std::filesystem::path root_;
    std::vector<std::shared_ptr<ConversationModel>> models_;
    QTemporaryDir dir_;
    int scratch_ = 0;
    std::shared_ptr<std::atomic<bool>> held_ = std::make_shared<std::atomic<bool>>(false);
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        configureApplication();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    // Runs once per test file; the library and router are made for the
    // first and handed to every engine.
    void qmlEngineAvailable(QQmlEngine* engine) {
        if (!library_) {
            dir_ = std::make_unique<QTemporaryDir>();
            const std::filesystem::path root = dir_->filePath(QStringLiteral("Library")).toStdString();
            FileSafety::makePrivateFolder(root);
            writeItems(root);
            library_ = std::make_unique<LibraryStore>(root);
            router_ = std::make_unique<MacRouter>(library_.get());
            fixtures_ = std::make_unique<Fixtures>(router_.get(), library_.get(), root);
            qmlRegisterSingletonInstance("SaylarkTest", 1, 0, "Fixtures", fixtures_.get());
        }
        addAppImportPath(*engine);
        provideAppObjects(*engine, library_.get(), router_.get());
        addImageProviders(*engine, router_.get());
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
