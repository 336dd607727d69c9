#include "library/LibraryStore.hpp"

#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <type_traits>
#include <utility>

#include "SaylarkCore/archive/ArchiveCheck.hpp"
#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "SaylarkCore/platform/FileBytes.hpp"
#include "SaylarkCore/platform/PathComponent.hpp"
#include "library/AttachmentFiles.hpp"
#include "services/EngineObjects.hpp"
#include "services/FileSafety.hpp"

namespace saylark::app {
namespace fs = std::filesystem;
namespace {

// The name the store is handed to an engine under.
constexpr const char* kEngineName = "saylarkLibrary";

// The largest meta.json and photo the library reads back: far more than it
// ever writes, and far less than a device or a sparse file put in their
// place could deliver.
constexpr std::uint64_t kMaxMetaBytes = std::uint64_t(1) << 20;
constexpr std::uint64_t kMaxPhotoBytes = std::uint64_t(64) << 20;

// One of the library's own small files: a regular file (never followed
// through a link, never a FIFO or a device) of at most `maxBytes`.
std::optional<Bytes> readOwnFile(const fs::path& path, std::uint64_t maxBytes) {
    try {
        return FileBytes::read(path, maxBytes, RegularFile::Links::refuse);
    } catch (const FileBytes::Failure&) {
        return std::nullopt;
    }
}

void writeQuietly(const fs::path& path, const Bytes& bytes) noexcept {
    try {
        AtomicFile::write(path, bytes, AtomicFile::Protection::complete);
    } catch (...) {}
}

// The photo of the other side (one-to-one conversations only) and the user's.
void writePhotos(const ThreadArchive& archive, const fs::path& folder) noexcept {
    if (!archive.isGroup && !archive.participants.empty() && archive.participants.front().imageData)
        writeQuietly(folder / "them.jpg", *archive.participants.front().imageData);
    if (archive.meImageData) writeQuietly(folder / "me.jpg", *archive.meImageData);
}

// The first and last instants a four-digit year can show (0001-01-01 and
// 9999-12-31 23:59:59 UTC, in seconds since 2001-01-01).
constexpr double kEarliestDate = -63113904000.0;
constexpr double kLatestDate = 252423993599.0;

// Archive data from outside is used by every view as if the extraction had
// made it; data that breaks what the views rely on is refused here. That
// includes dates no calendar page can show: the views lay out every month
// between the first message and the last, which for a message dated in the
// far future would be millions of them.
void requireInvariants(const ThreadArchive& archive) {
    const auto first = archive.firstDate(), last = archive.lastDate();
    const bool datesShowable =
        !first || (first->secondsSinceReferenceDate >= kEarliestDate && last->secondsSinceReferenceDate <= kLatestDate);
    if (!ArchiveCheck::holdsInvariants(archive) || !datesShowable)
        throw SaylarkError::badArchive("the conversation data is damaged");
}

// An item as listed, with the folder it was read from.
struct Listed {
    LibraryItem item;
    fs::path folder;
};

// One row per id: a copied folder (a manual copy, a sync tool's conflict
// copy) carries the id of the folder it was copied from. The folder named
// after the id wins, else the first by name, so every listing picks the same.
std::vector<Listed> onePerId(std::vector<Listed> listed) {
    const auto rank = [](const Listed& l) { return l.folder.filename().string() == l.item.id.text() ? 0 : 1; };
    std::sort(listed.begin(), listed.end(), [&](const Listed& a, const Listed& b) {
        if (a.item.id != b.item.id) return a.item.id.text() < b.item.id.text();
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a.folder.filename() < b.folder.filename();
    });
    listed.erase(std::unique(listed.begin(), listed.end(),
                             [](const Listed& a, const Listed& b) { return a.item.id == b.item.id; }),
                 listed.end());
    return listed;
}

// Display order: own items newest first, then the sample.
std::vector<Listed> sorted(std::vector<Listed> listed) {
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        if (a.item.isSample != b.item.isSample) return !a.item.isSample;
        return a.item.addedAt.secondsSinceReferenceDate > b.item.addedAt.secondsSinceReferenceDate;
    });
    return listed;
}

}  // namespace

fs::path LibraryStore::defaultRoot() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base = data && *data == '/' ? fs::path(data) : fs::path(QDir::homePath().toStdString()) / ".local/share";
    return base / "saylark" / "Library";
}

// QML makes a singleton with its default constructor, when it has one, rather
// than calling create() (Qt 6.4): a second store over the default folder.
static_assert(!std::is_default_constructible_v<LibraryStore>);

LibraryStore* LibraryStore::create(QQmlEngine* engine, QJSEngine*) {
    return qobject_cast<LibraryStore*>(EngineObjects::provided(engine, kEngineName));
}

void LibraryStore::provide(QQmlEngine& engine, LibraryStore* library) {
    EngineObjects::provide(engine, kEngineName, library);
}

LibraryStore::LibraryStore(fs::path root, QString sample, QObject* parent)
    : QObject(parent), root_(std::move(root)), sample_(std::move(sample)), list_(new LibraryListModel(this)) {
    try {
        FileSafety::makePrivateFolder(root_);
    } catch (...) {
        // The listing below then fails and the list stays empty.
    }
    reload();
}

LibraryStore::~LibraryStore() = default;

fs::path LibraryStore::homeOf(const UUID& id) const { return root_ / id.text(); }

fs::path LibraryStore::folderOf(const UUID& id) const {
    const std::vector<LibraryItem>& listed = items();
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i].id == id) return list_->folders()[i];
    return homeOf(id);
}

fs::path LibraryStore::newStaging() const { return root_ / (std::string(stagingPrefix) + UUID::random().text()); }

const LibraryItem* LibraryStore::find(const UUID& id) const {
    for (const LibraryItem& item : items())
        if (item.id == id) return &item;
    return nullptr;
}

void LibraryStore::reload() {
    std::vector<Listed> loaded;
    std::error_code ec;
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        // A copy being made, or an old one being replaced, has its meta.json
        // already; one left over by an interrupted run is not an item.
        const std::string name = it->path().filename().string();
        if (name.starts_with(stagingPrefix) || FileSafety::isSetAside(it->path())) continue;
        const auto bytes = readOwnFile(it->path() / "meta.json", kMaxMetaBytes);
        if (!bytes) continue;
        auto item = LibraryItem::fromJSON(
            QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
        if (item) loaded.push_back({std::move(*item), it->path()});
    }
    if (ec) loaded.clear();
    std::vector<LibraryItem> items;
    std::vector<fs::path> folders;
    for (Listed& listed : sorted(onePerId(std::move(loaded)))) {
        items.push_back(std::move(listed.item));
        folders.push_back(std::move(listed.folder));
    }
    list_->replace(std::move(items), std::move(folders));
    emit itemsChanged();
}

QFuture<void> LibraryStore::removeLeftovers() {
    std::vector<fs::path> leftovers;
    std::error_code ec;
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(stagingPrefix) || FileSafety::isSetAside(it->path()))
            leftovers.push_back(it->path());
    if (leftovers.empty()) return QtFuture::makeReadyFuture();
    return QtConcurrent::run([leftovers = std::move(leftovers)] {
        for (const fs::path& leftover : leftovers) FileSafety::removeQuietly(leftover);
    });
}

void LibraryStore::writeMeta(const LibraryItem& item) {
    const fs::path folder = folderOf(item.id);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    const QByteArray json = item.toJSON();
    writeQuietly(folder / "meta.json", Bytes(json.begin(), json.end()));
}

namespace {
const char* const kEditNotSaved =
    "The change could not be saved in the library. It shows until the conversation is closed.";

// An edit never fails on the reload that follows it: what cannot be read
// there is a matter for the next listing.
void reloadQuietly(LibraryStore& store) noexcept {
    try {
        store.reload();
    } catch (...) {}
}
}  // namespace

bool LibraryStore::saveMeta(const LibraryItem& item) {
    bool saved = false;
    try {
        const QByteArray json = item.toJSON();
        std::error_code ec;
        if (fs::is_directory(folderOf(item.id), ec)) {
            AtomicFile::write(folderOf(item.id) / "meta.json", Bytes(json.begin(), json.end()),
                              AtomicFile::Protection::complete);
            saved = true;
        }
    } catch (const std::exception&) {}
    setLastError(saved ? QString() : QString::fromUtf8(kEditNotSaved));
    reloadQuietly(*this);
    return saved;
}

bool LibraryStore::savePhoto(const LibraryItem& item, bool isMe, const std::optional<Bytes>& bytes) {
    const fs::path file = folderOf(item.id) / (isMe ? "me.jpg" : "them.jpg");
    bool saved = false;
    try {
        if (bytes) {
            AtomicFile::write(file, *bytes, AtomicFile::Protection::complete);
            saved = true;
        } else {
            std::error_code ec;
            fs::remove(file, ec);
            saved = !ec;
        }
    } catch (const std::exception&) {}
    setLastError(saved ? QString() : QString::fromUtf8(kEditNotSaved));
    reloadQuietly(*this);
    return saved;
}

StagedSave::StagedSave(StagedSave&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), item_(std::move(other.item_)) {}

StagedSave::~StagedSave() {
    if (!folder_.empty()) FileSafety::removeQuietly(folder_);
}

void LibraryStore::completeStaging(const LibraryItem& item, const ThreadArchive& archive, const fs::path& staging) {
    const QByteArray json = item.toJSON();
    // Without its meta.json a copy would be invisible yet replace the old one:
    // a meta.json that cannot be written fails the whole operation.
    AtomicFile::write(staging / "meta.json", Bytes(json.begin(), json.end()), AtomicFile::Protection::complete);
    writePhotos(archive, staging);
}

StagedSave LibraryStore::stage(const ThreadArchive& archive, const std::map<std::string, Bytes>& previews,
                               bool isSample) const {
    const fs::path staging = newStaging();
    try {
        FileSafety::makePrivateFolder(staging / "previews");
        ArchiveFile::write(archive, {}, staging / "conversation.saylark");
        for (const auto& [name, bytes] : previews) {
            if (!PathComponent::isPlain(name))
                throw SaylarkError::badArchive("a preview has the name \"" + name + "\"");
            AtomicFile::write(staging / "previews" / name, bytes, AtomicFile::Protection::complete);
        }
        LibraryItem item = LibraryItem::from(archive, isSample);
        completeStaging(item, archive, staging);
        return StagedSave(staging, std::move(item));
    } catch (...) {
        FileSafety::removeQuietly(staging);
        throw;
    }
}

LibraryItem LibraryStore::commit(StagedSave staged) {
    FileSafety::moveIntoPlace(staged.folder_, homeOf(staged.item_.id));
    staged.folder_.clear();
    reload();
    return staged.item_;
}

LibraryItem LibraryStore::save(const ThreadArchive& archive, const std::map<std::string, Bytes>& previews,
                               bool isSample) {
    return commit(stage(archive, previews, isSample));
}

namespace {

// The worker's part of an import: the file read, checked and rewritten as the
// library's copy inside the staging folder. Throws.
ThreadArchive stageImport(const fs::path& file, const fs::path& staging) {
    FileSafety::makePrivateFolder(staging / "previews");
    ThreadArchive archive = ArchiveFile::unpack(file, staging / "previews");
    requireInvariants(archive);
    // Its source paths name files on the computer it was made on.
    AttachmentFiles::dropSourcePaths(archive);
    // Compressed as it is written, never held whole.
    ArchiveFile::write(archive, {}, staging / "conversation.saylark");
    return archive;
}

// The library's photos of the loaded conversation, from its folder.
void givePhotos(LoadedArchive& loaded) {
    loaded.themPhoto = readOwnFile(loaded.folder / "them.jpg", kMaxPhotoBytes);
    loaded.mePhoto = readOwnFile(loaded.folder / "me.jpg", kMaxPhotoBytes);
}

}  // namespace

std::optional<LibraryItem> LibraryStore::completeImport(const Staged& staged) {
    if (!staged.item) {  // the worker's failure, already a sentence
        FileSafety::removeQuietly(staged.staging);
        setLastError(QString::fromStdString(staged.error));
        return std::nullopt;
    }
    try {
        completeStaging(*staged.item, *staged.archive, staged.staging);
        FileSafety::moveIntoPlace(staged.staging, homeOf(staged.item->id));
        reload();
        setLastError({});
        return staged.item;
    } catch (const std::exception& error) {
        FileSafety::removeQuietly(staged.staging);
        setLastError(QString::fromStdString(SaylarkError::sentenceFor(error)));
        return std::nullopt;
    }
}

LibraryStore::Staged LibraryStore::stage(const fs::path& file, const fs::path& staging, bool isSample) {
    Staged staged{staging};
    try {
        staged.archive = stageImport(file, staging);
        staged.item = LibraryItem::from(*staged.archive, isSample);
    } catch (const std::exception& error) {
        staged.archive.reset();
        staged.error = SaylarkError::sentenceFor(error);
    }
    return staged;
}

std::optional<LibraryItem> LibraryStore::importArchive(const fs::path& file, bool isSample) {
    return completeImport(stage(file, newStaging(), isSample));
}

void LibraryStore::whenStaged(QFuture<Staged> staging, QObject* context, std::function<void(Staged&)> complete) {
    auto* watcher = new QFutureWatcher<Staged>(this);
    QPointer<QObject> guard(context);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, guard, complete = std::move(complete)] {
        Staged staged = watcher->future().takeResult();
        watcher->deleteLater();
        if (!guard) {  // nobody wants it any more
            FileSafety::removeQuietly(staged.staging);
            return;
        }
        complete(staged);
    });
    watcher->setFuture(std::move(staging));
}

void LibraryStore::importInBackground(const fs::path& file, QObject* context, ImportDone done) {
    auto staging = QtConcurrent::run([file, staging = newStaging()] { return stage(file, staging, false); });
    whenStaged(std::move(staging), context, [this, done = std::move(done)](Staged& staged) {
        std::optional<LibraryItem> item = completeImport(staged);
        // What was imported in the background is opened next, as a rule.
        if (item) justImported_ = LoadedArchive{*item, {}, std::move(*staged.archive), {}, {}};
        done(std::move(item));
    });
}

namespace {

// The worker's part of opening: read, decode and check the archive in
// `folder`, then read its photos.
LoadedArchive readLibraryCopy(const LibraryItem& item, const fs::path& folder) {
    LoadedArchive loaded{item, folder, ArchiveFile::read(folder / "conversation.saylark").archive, {}, {}};
    requireInvariants(loaded.archive);
    givePhotos(loaded);
    return loaded;
}

}  // namespace

std::function<LoadedArchive()> LibraryStore::loader(const LibraryItem& item) {
    const fs::path folder = folderOf(item.id);
    std::optional<LoadedArchive> imported = std::exchange(justImported_, std::nullopt);
    if (imported && imported->item.id == item.id) {
        // Read and checked a moment ago: reading the library copy again would
        // give the same archive. Its photos were written since.
        imported->folder = folder;
        givePhotos(*imported);
        auto taken = std::make_shared<LoadedArchive>(std::move(*imported));
        return [taken] { return std::move(*taken); };
    }
    return [item, folder] { return readLibraryCopy(item, folder); };
}

LoadedArchive LibraryStore::read(const LibraryItem& item) const { return readLibraryCopy(item, folderOf(item.id)); }

void LibraryStore::remove(const LibraryItem& item) {
    FileSafety::removeQuietly(folderOf(item.id));
    reload();
}

void LibraryStore::removeId(const QString& id) {
    const auto uuid = UUID::parse(id.toStdString());
    if (!uuid) return;
    if (const LibraryItem* item = find(*uuid)) remove(LibraryItem(*item));
}

void LibraryStore::setPhoto(const LibraryItem& item, bool isMe, const std::optional<Bytes>& bytes) {
    const fs::path file = folderOf(item.id) / (isMe ? "me.jpg" : "them.jpg");
    if (bytes) {
        writeQuietly(file, *bytes);
    } else {
        std::error_code ec;
        fs::remove(file, ec);
    }
    reload();
}

namespace {

// Hands `read` the sample file: the file itself, or for a resource of the
// executable (":/...") a private copy on disk that is gone afterwards.
// Nothing when the copy cannot be made.
template <typename Read>
auto withSampleFile(const QString& sample, Read read) -> std::optional<decltype(read(fs::path()))> {
    if (!sample.startsWith(QLatin1Char(':'))) return read(fs::path(sample.toStdString()));
    QTemporaryDir temp;
    if (!temp.isValid()) return std::nullopt;
    const QString copy = temp.filePath(QStringLiteral("Sample.saylark"));
    if (!QFile::copy(sample, copy)) return std::nullopt;
    return read(fs::path(copy.toStdString()));
}

}  // namespace

bool LibraryStore::needsSample() const {
    for (const LibraryItem& item : items())
        if (item.isSample) return false;
    return !sample_.isEmpty() && QFile::exists(sample_);
}

void LibraryStore::ensureSample() {
    if (!needsSample()) return;
    withSampleFile(sample_, [this](const fs::path& file) { return importArchive(file, true); });
}

void LibraryStore::ensureSampleInBackground() {
    if (sampleInBackground_ || !needsSample()) return;
    sampleInBackground_ = true;
    auto staging = QtConcurrent::run([sample = sample_, staging = newStaging()] {
        auto staged = withSampleFile(sample, [&staging](const fs::path& file) { return stage(file, staging, true); });
        return staged ? std::move(*staged) : Staged{staging, std::nullopt, std::nullopt, {}};
    });
    whenStaged(std::move(staging), this, [this](Staged& staged) {
        sampleInBackground_ = false;
        completeImport(staged);
    });
}

QString LibraryStore::shownTitle(const QString& id) const {
    const auto uuid = UUID::parse(id.toStdString());
    const LibraryItem* item = uuid ? find(*uuid) : nullptr;
    return item ? item->shownTitle() : QString{};
}

void LibraryStore::setLastError(QString text) {
    if (text == lastError_) return;
    lastError_ = std::move(text);
    emit lastErrorChanged();
}

}  // namespace saylark::app
