#pragma once
// One save of the wizard: the chosen conversations extracted one after the
// other on a worker thread, each with the user's own photo, photo previews,
// its library save and its receipt. A failure of one conversation is
// reported and the run goes on with the next.
//
// Threads: the object lives on the main thread; its worker holds its own
// copies of the list, the database, the flag and the own card. Progress
// reports, failures and the end are queued to the main thread in the order
// made and announced by this object's signals; a flow that is gone hears
// nothing. The library save has two steps: the folder is staged on the
// worker, moved into place and listed on the main thread. Destroying the
// object (quitting) stops the worker at its next report and waits for it:
// the conversation being made is dropped, its staging folder removed.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/extract/Extractor.hpp"
#include "SaylarkCore/messages/PersonSummary.hpp"
#include "library/LibraryItem.hpp"
#include "wizard/ContactsResolver.hpp"

namespace saylark {
class MessagesDatabase;
}

namespace saylark::app {

class LibraryStore;

// What the working step shows for one progress report of conversation
// `index` of `count`: the phase's name (with " (2 of 3)" for more than one
// conversation) and the fraction of the whole run.
struct SaveProgress {
    QString phase;
    double fraction = 0;

    static SaveProgress of(Extractor::Phase phase, double f, std::size_t index, std::size_t count);
    friend bool operator==(const SaveProgress&, const SaveProgress&) = default;
};

class SaveRun : public QObject {
    Q_OBJECT
public:
    struct Settings {
        std::vector<PersonSummary> people;
        std::shared_ptr<MessagesDatabase> database;
        bool includePreviews = true;
        std::optional<ContactsResolver::Me> me;
        std::filesystem::path receiptsFolder;
    };

    static constexpr const char* kPreviewsPhase = "Making photo previews";
    // The previews line with its count, "Making photo previews (1,234 of
    // 3,463)" in the locale's digits and grouping; without one when there
    // is nothing to make.
    static QString previewsPhase(std::size_t done, std::size_t total);
    // Extraction options of every conversation: three-hour sessions, both
    // decoders checked.
    static Extractor::Options options();

    // Starts the worker at once.
    SaveRun(LibraryStore* library, Settings settings, QObject* parent = nullptr);
    ~SaveRun() override;

    bool finished() const { return finished_; }
    // The last conversation saved, once the run has finished.
    const std::optional<LibraryItem>& lastItem() const { return lastItem_; }
    std::optional<ThreadArchive>& lastArchive() { return lastArchive_; }

signals:
    void progress(const QString& phase, double fraction);
    // A phase that leaves the fraction as it is (the previews line).
    void phaseShown(const QString& phase);
    void failed(const QString& sentence);
    void done();

private:
    struct Cancelled {};
    void work(Settings settings);
    void saveOne(const PersonSummary& person, std::size_t index, const Settings& settings);
    // The previews of one archive, the working step counting them.
    PreviewMaker::Previews makePreviews(ThreadArchive& archive);
    // Runs `step` on the main thread and waits for it; Cancelled when the run
    // is stopped meanwhile.
    std::optional<LibraryItem> commitOnMain(std::shared_ptr<class StagedSave> staged, QString* error);
    void post(std::function<void()> step);
    void checkCancelled() const;

    LibraryStore* library_;
    std::atomic<bool> cancelled_{false};
    bool finished_ = false;
    std::optional<LibraryItem> lastItem_;       // main thread
    std::optional<ThreadArchive> lastArchive_;  // main thread
    std::thread worker_;
};

}  // namespace saylark::app
