// The library store on a real folder: layout and modes, listing order,
// imports of good, damaged and foreign files, replacement and deletion, and
// the sample the application ships.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include "AppTestSupport.hpp"
#include "support/ArchiveSamples.hpp"
#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "support/TestSupport.hpp"
#include "library/AttachmentFiles.hpp"
#include "conversation/CollectionsModel.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/OpenConversation.hpp"
#include "services/FileSafety.hpp"
#include "library/LibraryListModel.hpp"
#include "library/LibraryStore.hpp"

namespace saylark::app {
namespace {
namespace fs = std::filesystem;
using saylark::test::sampleArchive;
using saylark::test::TempDir;

const Bytes kJpeg{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};

ThreadArchive personArchive(std::uint64_t seed, std::size_t messages = 40) {
    ThreadArchive a = sampleArchive(seed * 2, messages);  // even seeds: one-to-one
    a.participants.at(0).imageData = kJpeg;
    a.meImageData = kJpeg;
    return a;
}

fs::path writeArchiveFile(const fs::path& path, const ThreadArchive& archive, const ArchiveFile::Files& files = {}) {
    ArchiveFile::write(archive, files, path);
    return path;
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct StoreTest : ::testing::Test {
    TempDir dir;
    fs::path root = dir / "Library";
    LibraryStore store{root};
};

TEST_F(StoreTest, SaveWritesTheFolderOwnerOnlyAndListsTheItem) {
    const ThreadArchive archive = personArchive(1);
    const LibraryItem item = store.save(archive, {{"p0-0.jpg", kJpeg}}, false);

    const fs::path folder = root / archive.id.text();
    EXPECT_EQ(entriesOf(folder),
              (std::vector<std::string>{"conversation.saylark", "me.jpg", "meta.json", "previews", "them.jpg"}));
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{archive.id.text()}) << "no staging folder is left";
    for (const char* file : {"conversation.saylark", "meta.json", "me.jpg", "them.jpg", "previews/p0-0.jpg"})
        EXPECT_EQ(test::modeOf(folder / file), 0600u) << file;
    for (const fs::path& f : {root, folder, folder / "previews"}) EXPECT_EQ(test::modeOf(f), 0700u) << f;

    // The library copy carries no embedded files and reads back as saved.
    const auto contents = ArchiveFile::read(folder / "conversation.saylark");
    EXPECT_TRUE(contents.files.empty());
    EXPECT_EQ(saylark::test::firstDifference(contents.archive, archive), std::nullopt);

    ASSERT_EQ(store.items().size(), 1u);
    EXPECT_EQ(store.items()[0], item);
    EXPECT_EQ(item.title, QString::fromStdString(archive.title));
}

TEST_F(StoreTest, PhotosComeOnlyFromAOneToOneConversationsParticipant) {
    ThreadArchive group = sampleArchive(3, 30);  // odd seeds: a group
    ASSERT_TRUE(group.isGroup);
    group.participants.at(0).imageData = kJpeg;
    ThreadArchive bare = personArchive(2);
    bare.participants.at(0).imageData.reset();
    bare.meImageData.reset();
    store.save(group, {}, false);
    store.save(bare, {}, false);
    EXPECT_FALSE(fs::exists(root / group.id.text() / "them.jpg"));
    EXPECT_FALSE(fs::exists(root / bare.id.text() / "them.jpg"));
    EXPECT_FALSE(fs::exists(root / bare.id.text() / "me.jpg"));

    // The sidebar asks for a photo only where there is one.
    const LibraryItem withPhoto = store.save(personArchive(3), {}, false);
    const LibraryListModel* rows = store.itemsModel();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex index = rows->index(row);
        const QString photo = rows->data(index, LibraryListModel::PhotoRole).toString();
        if (rows->data(index, LibraryListModel::IdRole).toString().toStdString() == withPhoto.id.text())
            EXPECT_EQ(photo.toStdString(), (root / withPhoto.id.text() / "them.jpg").string());
        else EXPECT_TRUE(photo.isEmpty()) << row;
    }
}

// The sidebar's image cache keeps a row's photo under its version: a photo
// set anew gets another version, an unchanged one keeps its own.
TEST_F(StoreTest, ARowsPhotoVersionChangesWithItsPhotoOnly) {
    const LibraryItem item = store.save(personArchive(4), {}, false);
    const auto version = [&] {
        const LibraryListModel* rows = store.itemsModel();
        return rows->data(rows->index(0), LibraryListModel::PhotoVersionRole).toString();
    };
    const QString first = version();
    EXPECT_FALSE(first.isEmpty());
    store.reload();
    EXPECT_EQ(version(), first);
    store.setPhoto(item, false, Bytes{0xFF, 0xD8, 0xFF, 0xE0, 9, 9, 0xFF, 0xD9});
    EXPECT_NE(version(), first);
    store.setPhoto(item, false, std::nullopt);
    EXPECT_TRUE(version().isEmpty());
}

TEST_F(StoreTest, ListsOwnItemsNewestFirstThenTheSampleAndSkipsEverythingElse) {
    const LibraryItem older = store.save(personArchive(1), {}, false);
    const LibraryItem sample = store.save(personArchive(2), {}, true);
    const LibraryItem newer = store.save(personArchive(3), {}, false);
    // Make the order independent of the clock: the sample is the newest.
    for (auto [item, at] : {std::pair{older, 100.0}, std::pair{sample, 300.0}, std::pair{newer, 200.0}}) {
        item.addedAt = Date{at};
        store.writeMeta(item);
    }
    // A leftover staging folder and an old copy set aside during a
    // replacement (both with a good meta.json, as an interrupted run leaves
    // them), a stray file, a folder without and one with a broken meta.json
    // are neither listed nor removed.
    const fs::path staging = root / (std::string(LibraryStore::stagingPrefix) + UUID::random().text());
    const fs::path aside = root / ("." + older.id.text() + ".old-" + UUID::random().text());
    for (const fs::path& leftover : {staging, aside}) {
        fs::create_directories(leftover);
        fs::copy_file(root / older.id.text() / "meta.json", leftover / "meta.json");
    }
    std::ofstream(root / "stray.txt") << "x";
    fs::create_directories(root / "empty");
    fs::create_directories(root / "broken");
    std::ofstream(root / "broken" / "meta.json") << R"({"id":"nope"})";
    store.reload();

    ASSERT_EQ(store.items().size(), 3u);
    EXPECT_EQ(store.items()[0].id, newer.id);
    EXPECT_EQ(store.items()[1].id, older.id);
    EXPECT_EQ(store.items()[2].id, sample.id);
    for (const fs::path& p : {staging, aside, root / "stray.txt", root / "empty", root / "broken"})
        EXPECT_TRUE(fs::exists(p));
}

TEST_F(StoreTest, ImportUnpacksPreviewsRewritesTheArchiveAndReplacesEarlierCopies) {
    ThreadArchive archive = personArchive(4);
    // Source paths name files on the computer the archive was made on.
    Attachment photo;
    photo.name = "photo.jpg";
    photo.kind = AttachmentKind::image;
    photo.path = "/home/someone/.ssh/id_ed25519";
    photo.preview = "p1-0.jpg";
    archive.messages.at(1).attachments = {photo};
    const fs::path file = writeArchiveFile(dir / "in.saylark", archive, {{"p1-0.jpg", kJpeg}, {"p2-0.jpg", kJpeg}});

    const auto first = store.importArchive(file, false);
    ASSERT_TRUE(first);
    LibraryItem edited = *first;
    edited.customTitle = QStringLiteral("Renamed");
    store.writeMeta(edited);
    store.setPhoto(edited, true, Bytes{1, 2, 3});

    const auto second = store.importArchive(file, false);
    ASSERT_TRUE(second);
    EXPECT_TRUE(store.lastError().isEmpty());
    ASSERT_EQ(store.items().size(), 1u) << "the second import replaces the first";
    EXPECT_FALSE(store.items()[0].customTitle);
    const fs::path folder = root / archive.id.text();
    EXPECT_EQ(saylark::test::readBytes(folder / "me.jpg"), std::vector<unsigned char>(kJpeg.begin(), kJpeg.end()));
    EXPECT_EQ(entriesOf(folder / "previews"), (std::vector<std::string>{"p1-0.jpg", "p2-0.jpg"}));
    for (const char* preview : {"p1-0.jpg", "p2-0.jpg"}) EXPECT_EQ(test::modeOf(folder / "previews" / preview), 0600u);
    const auto stored = ArchiveFile::read(folder / "conversation.saylark");
    EXPECT_TRUE(stored.files.empty());
    for (const Message& m : stored.archive.messages)
        for (const Attachment& a : m.attachments) EXPECT_FALSE(a.path) << "an imported source path is dropped";
    EXPECT_EQ(stored.archive.messages.at(1).attachments.at(0).preview, "p1-0.jpg") << "its preview stays";
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{archive.id.text()});
}

TEST_F(StoreTest, RefusedImportsKeepTheirSentenceAndChangeNothing) {
    store.save(personArchive(5), {}, false);
    ThreadArchive damaged = personArchive(6);
    damaged.messages.at(3).replyTo = 1'000'000;  // an index past the messages
    ThreadArchive misnumbered = personArchive(7);
    misnumbered.messages.at(2).id = 99;
    ThreadArchive farFuture = personArchive(10);  // in order, but a hundred million years on
    Session& lastSession = farFuture.sessions.back();
    farFuture.messages.back().date = lastSession.end = Date{3e15};
    if (lastSession.first == lastSession.last) lastSession.start = lastSession.end;
    std::ofstream(dir / "notes.saylark") << "just some text, not an archive";
    ASSERT_EQ(::mkfifo((dir / "pipe.saylark").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.saylark");
    fs::create_directory(dir / "folder.saylark");

    struct Case {
        const char* name;
        fs::path file;
        const char* sentence;
    };
    const Case cases[] = {
        {"foreign", dir / "notes.saylark", "This saylark file could not be opened (not a saylark file)."},
        {"missing", dir / "absent.saylark", "This saylark file could not be opened (it could not be read)."},
        {"FIFO", dir / "pipe.saylark", "This saylark file could not be opened (it could not be read)."},
        {"link to a device", dir / "zero.saylark", "This saylark file could not be opened (it could not be read)."},
        {"folder", dir / "folder.saylark", "This saylark file could not be opened (it could not be read)."},
        {"bad reply index", writeArchiveFile(dir / "d1.saylark", damaged),
         "This saylark file could not be opened (the conversation data is damaged)."},
        {"misnumbered", writeArchiveFile(dir / "d2.saylark", misnumbered),
         "This saylark file could not be opened (the conversation data is damaged)."},
        {"far future", writeArchiveFile(dir / "d3.saylark", farFuture),
         "This saylark file could not be opened (the conversation data is damaged)."},
    };
    const auto before = store.items();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(store.importArchive(c.file, false));
        EXPECT_EQ(store.lastError().toStdString(), c.sentence);
        EXPECT_EQ(store.items(), before);
        EXPECT_EQ(entriesOf(root).size(), 1u) << "no staging folder stays behind";
    }
    // A good import clears the sentence.
    EXPECT_TRUE(store.importArchive(writeArchiveFile(dir / "good.saylark", personArchive(8)), false));
    EXPECT_TRUE(store.lastError().isEmpty());
}

TEST_F(StoreTest, ImportsInTheBackgroundAreDroppedWhenNobodyWantsThemAnyMore) {
    const ThreadArchive archive = personArchive(11);
    const fs::path file = writeArchiveFile(dir / "in.saylark", archive, {{"p1-0.jpg", kJpeg}});
    std::optional<std::optional<LibraryItem>> result;
    QObject wanted;
    store.importInBackground(file, &wanted, [&](std::optional<LibraryItem> item) { result = std::move(item); });
    EXPECT_FALSE(result) << "nothing is applied before the main thread runs again";
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->id, archive.id);
    EXPECT_EQ(store.items().size(), 1u);

    store.remove(**result);
    bool called = false;
    auto gone = std::make_unique<QObject>();
    store.importInBackground(file, gone.get(), [&](std::optional<LibraryItem>) { called = true; });
    gone.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(store.items().empty());
    EXPECT_TRUE(entriesOf(root).empty()) << "the staging folder went with it";
}

// The library's own small files, replaced by a FIFO or a device, neither
// hang the list nor grow the application: they are not read.
TEST_F(StoreTest, OwnFilesThatAreNoRegularFileAreNotRead) {
    ::alarm(20);
    const LibraryItem a = store.save(personArchive(12), {}, false);
    const LibraryItem b = store.save(personArchive(13), {}, false);
    const fs::path folderA = root / a.id.text(), folderB = root / b.id.text();
    fs::remove(folderA / "meta.json");
    ASSERT_EQ(::mkfifo((folderA / "meta.json").c_str(), 0600), 0);
    for (const char* photo : {"them.jpg", "me.jpg"}) {
        fs::remove(folderB / photo);
        fs::create_symlink("/dev/zero", folderB / photo);
    }
    store.reload();
    ASSERT_EQ(store.items().size(), 1u);
    EXPECT_EQ(store.items()[0].id, b.id);
    const auto model = openNow(store, store.items()[0]);
    EXPECT_FALSE(model->themPhoto());
    EXPECT_FALSE(model->mePhoto());
    ::alarm(0);
}

TEST_F(StoreTest, AReplacementThatFailsPartWayLeavesTheOldCopyWhole) {
    const ThreadArchive archive = personArchive(9);
    const LibraryItem old = store.save(archive, {{"p0-0.jpg", kJpeg}}, false);
    const fs::path folder = root / archive.id.text();
    const auto oldBytes = saylark::test::readBytes(folder / "conversation.saylark");

    ThreadArchive changed = archive;
    changed.title = "Changed";
    // The second preview cannot be written (its name would leave the folder):
    // the new copy fails after its archive and first preview were written.
    EXPECT_ANY_THROW(store.save(changed, {{"a.jpg", kJpeg}, {"../escape.jpg", kJpeg}}, false));
    EXPECT_FALSE(fs::exists(root / "escape.jpg"));

    EXPECT_EQ(saylark::test::readBytes(folder / "conversation.saylark"), oldBytes);
    EXPECT_EQ(entriesOf(folder / "previews"), std::vector<std::string>{"p0-0.jpg"});
    ASSERT_EQ(store.items().size(), 1u);
    EXPECT_EQ(store.items()[0], old);
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{archive.id.text()});
}

TEST_F(StoreTest, ACopiedFolderListsOnceAndEachDeleteRemovesItsOwnFolder) {
    const LibraryItem item = store.save(personArchive(14), {}, false);
    const fs::path original = root / item.id.text();
    const fs::path copy = root / (item.id.text() + " (conflicted copy)");
    fs::copy(original, copy, fs::copy_options::recursive);
    fs::remove(copy / "them.jpg");
    store.reload();

    ASSERT_EQ(store.items().size(), 1u) << "one row per id";
    EXPECT_EQ(store.itemsModel()->folders(), std::vector<fs::path>{original}) << "the id's own folder first";

    store.remove(store.items()[0]);
    EXPECT_FALSE(fs::exists(original));
    EXPECT_TRUE(fs::exists(copy)) << "the copy is not the row that was deleted";
    ASSERT_EQ(store.items().size(), 1u) << "the copy now lists, from its own folder";
    EXPECT_EQ(store.itemsModel()->folders(), std::vector<fs::path>{copy});
    EXPECT_EQ(store.itemsModel()->data(store.itemsModel()->index(0), LibraryListModel::PhotoRole).toString(), QString())
        << "the row's photo comes from its own folder";
    EXPECT_EQ(openNow(store, store.items()[0])->item().id, item.id) << "it opens from its own folder";

    store.remove(store.items()[0]);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(store.items().empty());
}

TEST_F(StoreTest, LeftoversOfInterruptedSavesAreRemovedOnRequestAndNothingElse) {
    const LibraryItem item = store.save(personArchive(15), {}, false);
    const fs::path staging = root / (std::string(LibraryStore::stagingPrefix) + UUID::random().text());
    const fs::path aside = root / ("." + item.id.text() + ".old-" + UUID::random().text());
    for (const fs::path& leftover : {staging, aside}) {
        FileSafety::makePrivateFolder(leftover / "previews");
        std::ofstream(leftover / "previews" / "p0-0.jpg") << "private";
    }
    const fs::path unrelated = root / ".notes.old-not-an-id";
    std::ofstream(unrelated) << "not a copy set aside";
    QFuture<void> removal = store.removeLeftovers();
    // What this run stages once the removal has started is its own.
    const fs::path ownStaging = root / (std::string(LibraryStore::stagingPrefix) + UUID::random().text());
    FileSafety::makePrivateFolder(ownStaging);
    removal.waitForFinished();
    EXPECT_TRUE(fs::exists(ownStaging));
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_TRUE(fs::exists(unrelated));
    EXPECT_TRUE(fs::exists(root / item.id.text() / "conversation.saylark"));
    EXPECT_EQ(store.items().size(), 1u);
}

TEST_F(StoreTest, DeleteRemovesTheFolderAndTheSampleComesBack) {
    const fs::path sampleFile = writeArchiveFile(dir / "Sample.saylark", personArchive(10));
    LibraryStore withSample(root, QString::fromStdString(sampleFile.string()));
    withSample.ensureSample();
    ASSERT_EQ(withSample.items().size(), 1u);
    EXPECT_TRUE(withSample.items()[0].isSample);
    withSample.ensureSample();
    EXPECT_EQ(withSample.items().size(), 1u) << "an installed sample is not imported again";

    const LibraryItem sample = withSample.items()[0];
    withSample.remove(sample);
    EXPECT_TRUE(withSample.items().empty());
    EXPECT_FALSE(fs::exists(root / sample.id.text()));
    withSample.ensureSample();
    EXPECT_EQ(withSample.items().size(), 1u);

    LibraryStore noSample(dir / "Other", QStringLiteral(":/no/such/resource.saylark"));
    noSample.ensureSample();
    EXPECT_TRUE(noSample.items().empty());
}

// The start's installation: on a worker, the list filling in once the main
// thread runs again, and a quit before that costs nothing but a staging
// folder that the next start takes away before it installs again.
TEST_F(StoreTest, TheSampleInstallsInTheBackgroundAndAQuitDuringItLosesNothing) {
    const fs::path sampleFile = writeArchiveFile(dir / "Sample.saylark", personArchive(10));
    const LibraryItem own = store.save(personArchive(20), {}, false);
    {
        LibraryStore quitting(root, QString::fromStdString(sampleFile.string()));
        quitting.ensureSampleInBackground();
        QThreadPool::globalInstance()->waitForDone();
    }  // gone before the main thread heard of the worker's end
    store.reload();
    ASSERT_EQ(store.items().size(), 1u);
    EXPECT_EQ(store.items()[0].id, own.id);

    LibraryStore withSample(root, QString::fromStdString(sampleFile.string()));
    withSample.removeLeftovers().waitForFinished();
    EXPECT_EQ(entriesOf(root).size(), 1u) << "only the own conversation's folder is left";
    withSample.ensureSampleInBackground();
    withSample.ensureSampleInBackground();  // one installation at a time
    EXPECT_EQ(withSample.items().size(), 1u) << "nothing is applied before the main thread runs again";
    ASSERT_TRUE(test::waitUntil([&] { return withSample.items().size() == 2u; }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(withSample.items().size(), 2u);
    EXPECT_TRUE(withSample.items()[1].isSample) << "the sample is listed after the own conversations";
    EXPECT_EQ(entriesOf(root).size(), 2u);
    withSample.ensureSampleInBackground();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(withSample.items().size(), 2u) << "an installed sample is not installed again";
}

TEST_F(StoreTest, WriteMetaAndSetPhotoOnAMissingFolderWriteNothing) {
    LibraryItem ghost = LibraryItem::from(personArchive(11), false);
    store.writeMeta(ghost);
    store.setPhoto(ghost, false, std::nullopt);
    store.setPhoto(ghost, false, kJpeg);
    EXPECT_FALSE(fs::exists(root / ghost.id.text()));
    EXPECT_TRUE(store.items().empty());
}

TEST_F(StoreTest, OpenReadsOnAWorkerAndPutsTheCustomNamesIn) {
    const ThreadArchive archive = personArchive(12, 80);
    LibraryItem item = store.save(archive, {}, false);
    item.customTitle = QStringLiteral("Jo");
    item.meName = QStringLiteral("Me myself");
    store.writeMeta(item);
    store.reload();

    std::shared_ptr<ConversationModel> model;
    bool called = false;
    openInBackground(store.loader(store.items()[0]), &store, [&](std::shared_ptr<ConversationModel> m) {
        called = true;
        model = std::move(m);
    });
    ASSERT_TRUE(test::waitUntil([&] { return called; }));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->archive().title, "Jo");
    EXPECT_EQ(model->archive().meName, "Me myself");
    EXPECT_EQ(model->themPhoto(), std::optional<Bytes>(kJpeg));
    EXPECT_EQ(model->archive().messages.size(), archive.messages.size());
    // Made on the worker, it is the main thread's when it arrives, children and all.
    EXPECT_EQ(model->thread(), QThread::currentThread());
    EXPECT_EQ(model->images()->thread(), QThread::currentThread());
    EXPECT_EQ(model->collectionList()->thread(), QThread::currentThread());

    // A removed archive file gives no model.
    fs::remove(root / item.id.text() / "conversation.saylark");
    called = false;
    openInBackground(store.loader(store.items()[0]), &store, [&](std::shared_ptr<ConversationModel> m) {
        called = true;
        model = std::move(m);
    });
    ASSERT_TRUE(test::waitUntil([&] { return called; }));
    EXPECT_FALSE(model);
}

// Opening what was just imported takes the archive the import read and
// checked; any later open reads the library copy.
TEST_F(StoreTest, TheOpenAfterABackgroundImportTakesTheArchiveItRead) {
    const ThreadArchive archive = personArchive(16, 60);
    const fs::path file = writeArchiveFile(dir / "outside.saylark", archive);
    std::optional<LibraryItem> imported;
    bool importDone = false;
    store.importInBackground(file, &store, [&](std::optional<LibraryItem> item) {
        imported = std::move(item);
        importDone = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return importDone; }));
    ASSERT_TRUE(imported);
    fs::remove(root / imported->id.text() / "conversation.saylark");

    const auto openOnce = [&] {
        std::shared_ptr<ConversationModel> model;
        bool called = false;
        openInBackground(store.loader(*imported), &store, [&](std::shared_ptr<ConversationModel> m) {
            called = true;
            model = std::move(m);
        });
        EXPECT_FALSE(called) << "done never runs inside openInBackground()";
        EXPECT_TRUE(test::waitUntil([&] { return called; }));
        return model;
    };
    const auto first = openOnce();
    ASSERT_TRUE(first) << "the import's archive, not the file";
    EXPECT_EQ(first->thread(), QThread::currentThread());
    EXPECT_EQ(first->folder(), root / imported->id.text());
    EXPECT_EQ(first->item(), *imported);
    EXPECT_EQ(first->themPhoto(), std::optional<Bytes>(kJpeg)) << "the photos the import stored";
    EXPECT_EQ(first->mePhoto(), std::optional<Bytes>(kJpeg));
    ThreadArchive asImported = archive;
    AttachmentFiles::dropSourcePaths(asImported);  // an import keeps no source paths
    EXPECT_EQ(saylark::test::firstDifference(first->archive(), asImported), std::nullopt);
    EXPECT_FALSE(openOnce()) << "the second open reads the (removed) library copy";
}

TEST(LibraryRoot, FollowsXdgDataHome) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(LibraryStore::defaultRoot(), dir.path() / "saylark" / "Library");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_NE(LibraryStore::defaultRoot(), fs::path("relative/path/saylark/Library"));
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

// The sample the build makes and puts into the resources, as the application
// installs it on its first start: into an empty library under XDG_DATA_HOME,
// as the only item, marked sample, with the previews of its photos.
TEST(ShippedSample, InstallsIntoAnEmptyLibraryAsTheOnlyItem) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/saylark/Sample.saylark"))) << "every build has its sample";
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const fs::path root = LibraryStore::defaultRoot();
    {
        LibraryStore store(root, QStringLiteral(":/saylark/Sample.saylark"));
        ASSERT_TRUE(store.items().empty());
        store.ensureSample();
        ASSERT_EQ(store.items().size(), 1u) << store.lastError().toStdString();
        const LibraryItem item = store.items()[0];
        EXPECT_TRUE(item.isSample);
        EXPECT_FALSE(item.isGroup);
        EXPECT_EQ(item.title, QStringLiteral("Tessa Marlow"));
        EXPECT_GE(item.messageCount, 300);

        // Every photo's preview was unpacked next to the library copy.
        const auto model = openNow(store, item);
        std::size_t previews = 0;
        for (const Message& m : model->archive().messages)
            for (const Attachment& a : m.attachments)
                if (a.preview) {
                    ++previews;
                    EXPECT_TRUE(fs::is_regular_file(root / item.id.text() / "previews" / *a.preview)) << *a.preview;
                }
        EXPECT_GT(previews, 10u);
        EXPECT_EQ(ArchiveCheck::firstViolation(model->archive()), std::nullopt);
    }
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

// The shipped file travels to every user's machine: it names no file of the
// machine that built it.
TEST(ShippedSample, HoldsNoPathOfTheBuildMachine) {
    QFile file(QStringLiteral(":/saylark/Sample.saylark"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const ArchiveFile::Contents contents =
        ArchiveFile::read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()));
    std::size_t attachments = 0;
    for (const Message& m : contents.archive.messages)
        for (const Attachment& a : m.attachments) {
            ++attachments;
            EXPECT_EQ(a.path, std::nullopt) << a.name;
        }
    EXPECT_GT(attachments, 10u);
    EXPECT_EQ(saylark::test::absolutePathsIn(ArchiveFile::encodeJSON(contents.archive)), std::vector<std::string>{});
}

}  // namespace
}  // namespace saylark::app
