#pragma once
// The library of saved conversations: one owner-only folder per conversation
// under $XDG_DATA_HOME/saylark/Library/<ID>/ with "conversation.saylark",
// "meta.json", "previews/", "them.jpg" and "me.jpg". Lists them in display
// order, saves and imports conversations, reads one for opening (on a worker
// thread; whoever opens it makes its model), deletes and edits them.
//
// A new or replacing copy is always completed in a staging folder
// (".importing-<UUID>") and then put in place in one step; the old copy is
// removed only afterwards, so a failure part-way leaves the old copy whole.
// Every field lives on the main thread; only stage() and what loader()
// gives run on a worker.
#include <QFuture>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "library/LibraryItem.hpp"
#include "library/LibraryListModel.hpp"

class QJSEngine;
class QQmlEngine;

namespace saylark::app {

// A conversation of the library read for opening: its archive, decoded and
// checked, with its item, its folder and its photos. Made on any thread.
struct LoadedArchive {
    LibraryItem item;
    std::filesystem::path folder;
    ThreadArchive archive;
    std::optional<Bytes> themPhoto;
    std::optional<Bytes> mePhoto;
};

// A new conversation written into a staging folder of the library, not yet
// listed: the first of the two steps of a save. Dropped uncommitted, it
// removes its folder. Move-only; made and dropped on any thread.
class StagedSave {
public:
    StagedSave(StagedSave&& other) noexcept;
    StagedSave& operator=(StagedSave&&) = delete;
    StagedSave(const StagedSave&) = delete;
    ~StagedSave();
    const LibraryItem& item() const { return item_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    friend class LibraryStore;
    StagedSave(std::filesystem::path folder, LibraryItem item) : folder_(std::move(folder)), item_(std::move(item)) {}
    std::filesystem::path folder_;  // empty once committed or moved from
    LibraryItem item_;
};

class LibraryStore : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Library)
    QML_SINGLETON
    Q_PROPERTY(saylark::app::LibraryListModel* items READ itemsModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    static constexpr const char* stagingPrefix = ".importing-";

    // The singleton Library of `engine`: the store handed to it by provide(),
    // owned by C++; none (QML reports the error) when it was given none.
    static LibraryStore* create(QQmlEngine* engine, QJSEngine*);
    // Hands `library` to `engine` as its Library, before the engine loads a
    // view that uses it; `library` must outlive the engine.
    static void provide(QQmlEngine& engine, LibraryStore* library);

    // The default library folder: $XDG_DATA_HOME (or ~/.local/share) + "saylark/Library".
    static std::filesystem::path defaultRoot();

    // Creates `root` (errors ignored) and loads the list. `sample` is the
    // archive file (a path, or a Qt resource path) that ensureSample() installs;
    // none when empty. No default: QML would make its own Library with it.
    explicit LibraryStore(std::filesystem::path root, QString sample = {}, QObject* parent = nullptr);
    ~LibraryStore() override;

    const std::filesystem::path& root() const { return root_; }
    const std::vector<LibraryItem>& items() const { return list_->items(); }
    LibraryListModel* itemsModel() const { return list_; }
    int count() const { return list_->count(); }
    QString lastError() const { return lastError_; }
    const LibraryItem* find(const UUID& id) const;

    Q_INVOKABLE void reload();
    // Removes what an interrupted save or import left behind: staging folders
    // and old copies set aside. Only for the one running instance, since
    // another's save in progress would lose its staging folder. They are
    // found now, before this run stages anything of its own, and removed on
    // a worker (an interrupted import can leave hundreds of megabytes, which
    // the start does not wait for); the future tells when they are gone.
    QFuture<void> removeLeftovers();

    // Stores a newly made conversation with its previews (name → JPEG bytes).
    // Throws the archive writer's and the file system's errors; the library
    // then holds what it held before.
    LibraryItem save(const ThreadArchive& archive, const std::map<std::string, Bytes>& previews, bool isSample);
    // The two steps of save(): stage() writes the whole folder and may run on
    // a worker (it reads only `root`, which never changes); commit() runs on
    // the main thread, moves the folder into place and reloads the list.
    // Both throw as save() does.
    StagedSave stage(const ThreadArchive& archive, const std::map<std::string, Bytes>& previews, bool isSample) const;
    LibraryItem commit(StagedSave staged);

    // Imports an archive file from outside. On failure `lastError` holds the
    // sentence and nothing in the library changed.
    std::optional<LibraryItem> importArchive(const std::filesystem::path& file, bool isSample);
    // The same with the reading and checking on a worker thread; `done` then
    // runs on the main thread with the new item, or nothing when the import
    // failed. When `context` is gone by then the import is dropped whole.
    // The archive the worker read is kept for the next loader() of the item,
    // which hands it over instead of reading the library copy.
    using ImportDone = std::function<void(std::optional<LibraryItem>)>;
    void importInBackground(const std::filesystem::path& file, QObject* context, ImportDone done);

    // What reads the item for opening: a function to run once, on any thread
    // (a worker, as a rule), that gives the item's archive read, decoded and
    // checked, with its folder and photos, and throws when the archive cannot
    // be read. Asked on the main thread. Right after a background import of
    // the item it hands over the archive the import read instead.
    std::function<LoadedArchive()> loader(const LibraryItem& item);
    // Reads the item's library copy at once, on the calling thread (for tools
    // and benchmarks); throws.
    LoadedArchive read(const LibraryItem& item) const;

    void remove(const LibraryItem& item);
    Q_INVOKABLE void removeId(const QString& id);
    void setPhoto(const LibraryItem& item, bool isMe, const std::optional<Bytes>& bytes);
    // Writes the item's "meta.json"; never throws, reports nothing.
    void writeMeta(const LibraryItem& item);
    // The edits of an open conversation: write "meta.json" (or the photo
    // file, removed for none), then reload the list. False when the file
    // could not be written, with `lastError` set to the sentence to show.
    bool saveMeta(const LibraryItem& item);
    bool savePhoto(const LibraryItem& item, bool isMe, const std::optional<Bytes>& bytes);
    Q_INVOKABLE void ensureSample();
    // The same with the copying, reading and writing on a worker thread (the
    // application's start): the list gets the sample once it is in place.
    // Nothing while an installation runs. A quit before it is done leaves
    // only a staging folder, which the next start's removeLeftovers() takes
    // away before it installs the sample again.
    void ensureSampleInBackground();

    Q_INVOKABLE QString shownTitle(const QString& id) const;

signals:
    void itemsChanged();
    void lastErrorChanged();

private:
    // The folder a listed item was read from (a copied folder can list an
    // id whose own folder is gone); the id's own folder otherwise.
    std::filesystem::path folderOf(const UUID& id) const;
    // Where a save or an import of the id is put: <root>/<id>.
    std::filesystem::path homeOf(const UUID& id) const;
    std::filesystem::path newStaging() const;
    // Writes the item's meta.json and the archive's photos into `staging`.
    static void completeStaging(const LibraryItem& item, const ThreadArchive& archive,
                                const std::filesystem::path& staging);
    void setLastError(QString text);
    // An import read and checked in its staging folder, with its item and its
    // archive; or the sentence of its failure (no item).
    struct Staged {
        std::filesystem::path staging;
        std::optional<LibraryItem> item;
        std::optional<ThreadArchive> archive;
        std::string error;
    };
    static Staged stage(const std::filesystem::path& file, const std::filesystem::path& staging, bool isSample);
    // No item of the list is the sample, and there is a sample to install.
    bool needsSample() const;
    // Puts a staged import in place.
    std::optional<LibraryItem> completeImport(const Staged& staged);
    // Runs `complete` on the main thread with what `staging` staged, unless
    // `context` is gone by then: the staging folder is removed then.
    void whenStaged(QFuture<Staged> staging, QObject* context, std::function<void(Staged&)> complete);

    std::filesystem::path root_;
    QString sample_;  // a file path or a Qt resource path (":/...")
    LibraryListModel* list_;
    QString lastError_;
    // The archive of the last background import, until the next loader()
    // takes it (or reads something else).
    std::optional<LoadedArchive> justImported_;
    bool sampleInBackground_ = false;  // an installation of the sample runs
};

}  // namespace saylark::app
