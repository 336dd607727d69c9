/*
 * Takes the user from a chosen source to a saved library item. A choice sets source_ first and
 * then runs openSource, which tests access and either starts a load, waits on the access step or
 * returns to welcome with an error. startLoading reads on a worker, and applyLoad puts a finished
 * result into the members on the main thread. The pick step filters and marks those people,
 * startSave copies the chosen ones into a SaveRun, and finishSave takes the outcome back. chosen_
 * and chosenSet_ hold the same ids and have to change together.
 */
#include "wizard/ExtractFlow.hpp"

#include <QFutureWatcher>
#include <QLocale>
#include <QSettings>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <sys/stat.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "design/DateFormats.hpp"
#include "services/FileReveal.hpp"
#include "services/FileSafety.hpp"
#include "library/LibraryStore.hpp"
#include "wizard/SaveReceipt.hpp"
#include "wizard/SaveRun.hpp"

namespace saylark::app {
namespace fs = std::filesystem;

namespace {

const QString kMissingSentence = QStringLiteral(
    "No Messages history was found here. Copy a Mac\u2019s Messages folder to ~/Library/Messages, or pick an "
    "iPhone backup or a database file.");

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

SourceInfo::Kind kindOf(ExtractFlow::Source::Kind kind) {
    switch (kind) {
    case ExtractFlow::Source::Kind::mac: return SourceInfo::Kind::macMessages;
    case ExtractFlow::Source::Kind::backup: return SourceInfo::Kind::iphoneBackup;
    case ExtractFlow::Source::Kind::file: return SourceInfo::Kind::databaseFile;
    case ExtractFlow::Source::Kind::test: return SourceInfo::Kind::testData;
    }
    return SourceInfo::Kind::databaseFile;
}

// stat follows symbolic links, so a link to a regular file passes. A path that cannot be examined
// counts as not regular.
bool isRegularFile(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only exactly 1 takes the singular, so 0 gives "0 messages". The number is grouped as the locale
// does it: 1234 becomes "1,234 messages" in US English. Both words must be Latin-1.
QString counted(qint64 n, const char* one, const char* many) {
    return QLocale().toString(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

}  // namespace

// What a load hands back to the main thread.
struct ExtractFlow::LoadResult {
    enum class Outcome { loaded, needsAccess, failed };
    // Starts as failed, so the handlers in startLoading that set only an error text still report a
    // failure.
    Outcome outcome = Outcome::failed;
    std::shared_ptr<MessagesDatabase> db;
    std::vector<PersonSummary> people;
    // Built on the worker together with the list, so that typing a query does not have to wait for
    // it on the main thread.
    PeopleSearchIndex peopleIndex;
    std::shared_ptr<const ContactsResolver> contacts;
    QString error;
};

// Both row models get the addresses of people_ and chosenSet_. These members may be refilled, but
// the models must then be told, as they are not notified by the containers themselves.
ExtractFlow::ExtractFlow(LibraryStore* library, LaunchOptions launch, Environment environment, QObject* parent)
    : QObject(parent),
      library_(library),
      launch_(std::move(launch)),
      env_(std::move(environment)),
      peopleRows_(new PeoplePickModel(&people_, &chosenSet_, QStringLiteral("image://wizard/"), this)),
      groupRows_(new PeoplePickModel(&people_, &chosenSet_, QStringLiteral("image://wizard/"), this)) {
    if (env_.receiptsFolder.empty()) env_.receiptsFolder = SaveReceipt::defaultFolder();
    poll_.setInterval(env_.pollInterval);
    connect(&poll_, &QTimer::timeout, this, &ExtractFlow::recheckAccess);
    // Passed on for any change of the items, not just of samples; hasSample is then worked out
    // anew. Without a library there is no sample and nothing to watch.
    if (library_) connect(library_, &LibraryStore::itemsChanged, this, &ExtractFlow::sampleChanged);
}

ExtractFlow::~ExtractFlow() = default;

// MARK: state

void ExtractFlow::setStep(Step step) {
    // Setting the current step again emits nothing, so views are not told a second time that a
    // step began.
    if (step == step_) return;
    step_ = step;
    emit stepChanged();
}

void ExtractFlow::setError(QString error) {
    if (error == error_) return;
    error_ = std::move(error);
    emit errorChanged();
}

void ExtractFlow::setSource(Source source) {
    if (source == source_) return;
    source_ = std::move(source);
    emit sourceChanged();
}

QString ExtractFlow::labelOf(const Source& source) {
    switch (source.kind) {
    case Source::Kind::mac: return QStringLiteral("Messages on this computer");
    // A source of this kind must carry its backup: it is read here and in databaseURL without a
    // test. chooseBackup fills it in.
    case Source::Kind::backup: {
        QString label = fromStd(source.backup->deviceName) + QStringLiteral(" backup");
        if (source.backup->date) label += QStringLiteral(", ") + DateFormats::shared().mediumDate(*source.backup->date);
        return label;
    }
    case Source::Kind::file: return fromStd(source.url.filename().string());
    case Source::Kind::test: return QStringLiteral("the made-up test database");
    }
    return {};
}

QString ExtractFlow::sourceLabel() const { return labelOf(source_); }

// The file that openSource, the access poll and showTheFile work on. For the Mac source it comes
// from the environment, not from source_.url, which is empty then.
fs::path ExtractFlow::databaseURL() const {
    switch (source_.kind) {
    case Source::Kind::mac: return env_.macDatabase;
    case Source::Kind::backup: return source_.backup->smsDB;
    case Source::Kind::file:
    case Source::Kind::test: return source_.url;
    }
    return {};
}

QString ExtractFlow::databasePath() const { return fromStd(databaseURL().string()); }

bool ExtractFlow::hasSample() const {
    if (!library_) return false;
    for (const LibraryItem& item : library_->items())
        if (item.isSample) return true;
    return false;
}

// The pointer leads into people_ and is good only until applyLoad replaces the list; startSave
// therefore copies what it finds. An id that is not in the list gives null.
const PersonSummary* ExtractFlow::person(const std::string& id) const {
    for (const PersonSummary& entry : people_)
        if (entry.id == id) return &entry;
    return nullptr;
}

// MARK: appearing and sources

void ExtractFlow::handleAppear() {
    // Views can be rebuilt while the flow lives on, so the launch options act on the first
    // appearance only. Later ones would otherwise reload the test database or jump back to the
    // access step.
    const bool first = !appeared_;
    appeared_ = true;
    if (first && step_ == Welcome && launch_.database) {
        setSource({Source::Kind::test, std::nullopt, *launch_.database});
        openSource();
        return;
    }
    if (first && launch_.previewAccess) {
        setStep(Access);
        return;
    }
    // Picks up where an earlier run of the app stopped: the flag lies in the settings and outlives
    // the process. It counts only once the Mac database can be read, and is cleared before opening
    // so that the next appearance does not load again.
    if (step_ == Welcome && QSettings().value(kAwaitingAccessKey, false).toBool() &&
        env_.access(env_.macDatabase) == MessagesDatabase::Access::ok) {
        setAwaitingAccess(false);
        openSource();
    }
}

void ExtractFlow::handleDisappear() { stopAccessPoll(); }

void ExtractFlow::openSource() {
    // An error of an earlier attempt must not stay on show while this one runs.
    setError({});
    const fs::path url = databaseURL();
    switch (env_.access(url)) {
    case MessagesDatabase::Access::ok:
        // A folder, a pipe or a device is never copied or opened.
        if (!isRegularFile(url)) {
            stopAccessPoll();
            setError(QString::fromUtf8(SaylarkError::notAMessagesDatabase(url.string()).what()));
            setStep(Welcome);
            return;
        }
        // The step stays as it is while the load runs; applyLoad moves it on.
        startLoading(url);
        return;
    // The poll is not started here but in accessStepAppeared, once the step is on show.
    case MessagesDatabase::Access::needsFullDiskAccess: setStep(Access); return;
    case MessagesDatabase::Access::missing:
        stopAccessPoll();
        setError(kMissingSentence);
        setStep(Welcome);
        return;
    }
}

void ExtractFlow::chooseBackup(const PhoneBackup& backup) {
    setSource({Source::Kind::backup, backup, {}});
    openSource();
}

// The backups are discovered again, so an index from an older menu may be out of range. With two
// backups, 0 and 1 pass and 2 is ignored. An encrypted backup is refused here too, not just
// disabled in the menu.
void ExtractFlow::chooseBackupAt(int index) {
    const auto backups = env_.discoverBackups();
    if (index < 0 || static_cast<std::size_t>(index) >= backups.size() ||
        backups[static_cast<std::size_t>(index)].encrypted)
        return;
    chooseBackup(backups[static_cast<std::size_t>(index)]);
}

void ExtractFlow::chooseDatabaseFile(const QString& pathOrUrl) {
    if (pathOrUrl.isEmpty()) return;
    const QUrl url(pathOrUrl);
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
    setSource({Source::Kind::file, std::nullopt, path.toStdString()});
    openSource();
}

QString ExtractFlow::backupRowText(const PhoneBackup& backup) {
    QString text = fromStd(backup.deviceName);
    if (backup.date) text += QStringLiteral(", ") + DateFormats::shared().mediumDate(*backup.date);
    // The ampersands are doubled last, over the whole text, so one in the device name is covered:
    // "Tom & Ann" becomes "Tom && Ann".
    if (backup.encrypted) text += QStringLiteral(" (encrypted, not supported yet)");
    // A menu takes "&" for a mnemonic.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QVariantList ExtractFlow::backupRows() {
    QVariantList rows;
    // Encrypted backups keep their row, only disabled. Leaving them out would shift the later
    // rows, whose positions are the indexes chooseBackupAt takes.
    for (const PhoneBackup& backup : env_.discoverBackups())
        rows.append(QVariantMap{{QStringLiteral("text"), backupRowText(backup)},
                                {QStringLiteral("enabled"), !backup.encrypted}});
    return rows;
}

void ExtractFlow::openSample() {
    if (!library_) return;
    for (const LibraryItem& item : library_->items()) {
        if (!item.isSample) continue;
        emit finished(fromStd(item.id.text()));
        return;
    }
}

// MARK: access

void ExtractFlow::accessStepAppeared() {
    // Stored before any polling, so that handleAppear can go on by itself if the app is quit and
    // started again while access is being granted.
    setAwaitingAccess(true);
    if (!launch_.previewAccess) startAccessPoll();
}

void ExtractFlow::startAccessPoll() {
    poll_.start();
    emit pollingChanged();
}

void ExtractFlow::stopAccessPoll() {
    // Makes the call harmless when no poll runs, so the callers need not check, and no needless
    // signal goes out.
    if (!poll_.isActive()) return;
    poll_.stop();
    emit pollingChanged();
}

void ExtractFlow::setAwaitingAccess(bool on) { QSettings().setValue(kAwaitingAccessKey, on); }

// Runs at each tick of the poll and can be called from QML as well.
void ExtractFlow::recheckAccess() {
    // The current source is tested: a refused backup or file is opened as
    // soon as it may be read, and one that went away ends the waiting.
    switch (env_.access(databaseURL())) {
    case MessagesDatabase::Access::needsFullDiskAccess: return;
    case MessagesDatabase::Access::ok:
        // Stopped before opening, or the next tick would start a second load of the same source.
        stopAccessPoll();
        setAwaitingAccess(false);
        openSource();
        return;
    case MessagesDatabase::Access::missing:
        stopAccessPoll();
        // openSource tests access once more and, if the file is still missing, sets the sentence
        // and shows the welcome step.
        openSource();
        return;
    }
}

// The stored waiting flag is left on, so a later handleAppear on the welcome step can still open
// the source once access is there.
void ExtractFlow::backToWelcome() {
    if (step_ != Access) return;
    stopAccessPoll();
    setStep(Welcome);
}

void ExtractFlow::showTheFile() { FileReveal::reveal(databasePath()); }

QString ExtractFlow::contactsFolder() const { return fromStd(env_.contactsFolder.string()); }

void ExtractFlow::showContactsFolder() {
    try {
        // The folder may not exist yet, and there would be nothing to reveal. If this throws, no
        // file manager is opened.
        FileSafety::makePrivateFolder(env_.contactsFolder);
    } catch (...) {
        return;
    }
    FileReveal::reveal(contactsFolder());
}

// MARK: loading

void ExtractFlow::startLoading(const fs::path& url) {
    // Numbers the loads. If load 1 still runs when load 2 starts, loadGeneration_ is 2; load 1
    // then finishes with 1, is dropped, and loading_ stays true for load 2.
    const unsigned generation = ++loadGeneration_;
    // This and the next two values are copied here because the worker must not read the flow's
    // members: they belong to the main thread, and the flow may be gone before the worker ends.
    const bool isTest = source_.kind == Source::Kind::test;
    const SourceInfo::Kind kind = kindOf(source_.kind);
    const fs::path contactsFolder = env_.contactsFolder;
    if (!loading_) {
        loading_ = true;
        emit loadingChanged();
    }
    // A child of the flow: if the flow is destroyed first, the watcher goes with it and applyLoad
    // is not called.
    auto* watcher = new QFutureWatcher<LoadResult>(this);
    // Connected before setFuture, so that a load which ends at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        LoadResult result = watcher->future().takeResult();
        watcher->deleteLater();
        // Only the newest load counts; an older one's database closes here.
        if (generation != loadGeneration_) return;
        applyLoad(std::move(result));
    });
    watcher->setFuture(QtConcurrent::run([url, kind, isTest, contactsFolder]() -> LoadResult {
        LoadResult result;
        // Failures become part of the result. An exception that left the worker would be thrown
        // again by takeResult, on the main thread.
        try {
            // Loaded before the people are listed, since their names come from it. The test
            // database gets no address book. With no resolver, lookup returns an empty function.
            if (!isTest) result.contacts = ContactsResolver::load(contactsFolder);
            result.db = std::make_shared<MessagesDatabase>(url, kind);
            result.people = result.db->listPeople(ContactsResolver::lookup(result.contacts));
            result.peopleIndex = PeopleSearchIndex(result.people);
            result.outcome = LoadResult::Outcome::loaded;
        } catch (const SaylarkError& error) {
            // The database may have opened before listPeople threw; it is let go here, on the
            // worker.
            result.db.reset();
            result.outcome = error.errorCase() == SaylarkError::Case::needsFullDiskAccess
                                 ? LoadResult::Outcome::needsAccess
                                 : LoadResult::Outcome::failed;
            result.error = QString::fromUtf8(error.what());
        } catch (const std::exception& error) {
            result.db.reset();
            result.error = QString::fromStdString(SaylarkError::sentenceFor(error));
        } catch (...) {
            result.db.reset();
            result.error = QStringLiteral("The database could not be read.");
        }
        return result;
    }));
}

void ExtractFlow::applyLoad(LoadResult result) {
    loading_ = false;
    emit loadingChanged();
    // Taken over whatever the outcome. The database, the people and the choice are replaced only
    // by a load that succeeded, so a failed one leaves the earlier ones in place.
    contacts_ = std::move(result.contacts);
    switch (result.outcome) {
    case LoadResult::Outcome::loaded:
        db_ = std::move(result.db);
        people_ = std::move(result.people);
        peopleIndex_ = std::move(result.peopleIndex);
        // The chosen ids belong to the list just replaced.
        chosen_.clear();
        chosenSet_.clear();
        emit peopleChanged();
        emit chosenChanged();
        // Needs the new people and index in place. The query is kept, so the new list is filtered
        // by it at once, and the rows are ready before the pick step shows.
        updateResults();
        setStep(Pick);
        return;
    // The access test let the file through, but opening it was refused; the user is sent to the
    // access step all the same.
    case LoadResult::Outcome::needsAccess: setStep(Access); return;
    case LoadResult::Outcome::failed:
        setError(result.error);
        setStep(Welcome);
        return;
    }
}

void ExtractFlow::release() {
    stopAccessPoll();
    ++loadGeneration_;  // a load still running is dropped
    // Gives up only this flow's share; the database closes when the last holder lets go.
    db_.reset();
}

// MARK: picking

QString ExtractFlow::pickSubtitle() const {
    return QStringLiteral("From ") + sourceLabel() + QStringLiteral(" \u00B7 ") +
           counted(static_cast<qint64>(people_.size()), "conversation", "conversations");
}

bool ExtractFlow::showContactsNote() const {
    // The folder's status is read anew on each call, so the note also goes away when readable
    // cards were added after the load, although names appear only with the next one.
    return !contacts_ && ContactsResolver::status(env_.contactsFolder) != ContactsResolver::Status::authorized;
}

void ExtractFlow::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    updateResults();
}

void ExtractFlow::updateResults() {
    // Taken before the rows are refilled, to signal only a change between some and none: going
    // from 3 rows to 0 emits, from 3 to 1 does not.
    const bool wasEmpty = noResults();
    PeoplePickModel::fillSections(*peopleRows_, *groupRows_, people_, peopleIndex_, query_);
    if (wasEmpty != noResults()) emit resultsChanged();
}

void ExtractFlow::toggleChosen(const QString& id) {
    const std::string key = id.toStdString();
    // erase returns 1 if the id was chosen, which makes this a removal. chosen_ keeps the order of
    // choosing, which startSave follows; the set answers membership quickly.
    if (chosenSet_.erase(key) > 0) {
        std::erase(chosen_, key);
    } else {
        chosen_.push_back(key);
        chosenSet_.insert(key);
    }
    peopleRows_->chosenChanged();
    groupRows_->chosenChanged();
    emit chosenChanged();
}

void ExtractFlow::submitSearch() {
    const auto best = MessagesDatabase::bestMatch(people_, query_.toStdString());
    // The best match replaces the whole choice, unless it is already part of it. With A and B
    // chosen, a search for B leaves both, and one for C leaves only C.
    if (!best || chosenSet_.count(best->id) > 0) return;
    chosen_ = {best->id};
    chosenSet_ = {best->id};
    peopleRows_->chosenChanged();
    groupRows_->chosenChanged();
    emit chosenChanged();
}

int ExtractFlow::chosenFound() const {
    int found = 0;
    // Adds 1 for an id that is in people_ and 0 for one that is not, so the result can be lower
    // than chosenCount.
    for (const std::string& id : chosen_) found += person(id) != nullptr;
    return found;
}

QString ExtractFlow::chosenText() const {
    std::vector<const PersonSummary*> found;
    for (const std::string& id : chosen_)
        if (const PersonSummary* entry = person(id)) found.push_back(entry);
    // One person is shown by name, any other number as a count, such as "0 chosen" or "3 chosen".
    if (found.size() == 1) return fromStd(found.front()->name);
    return QString::number(found.size()) + QStringLiteral(" chosen");
}

// Chosen people with 1200 and 34 messages give "about 1,234 messages" in US English. Ids that are
// not in the list add nothing.
QString ExtractFlow::chosenTotalText() const {
    qint64 total = 0;
    for (const std::string& id : chosen_)
        if (const PersonSummary* entry = person(id)) total += entry->messageCount;
    return QStringLiteral("\u00B7 about ") + counted(total, "message", "messages");
}

void ExtractFlow::setIncludePreviews(bool on) {
    if (on == includePreviews_) return;
    includePreviews_ = on;
    emit includePreviewsChanged();
}

// MARK: saving

void ExtractFlow::startSave(bool together) {
    // One save at a time: run_ stays set until finishSave or takeRunningSave clears it.
    if (!db_ || run_) return;
    std::vector<PersonSummary> list;
    for (const std::string& id : chosen_)
        if (const PersonSummary* entry = person(id)) list.push_back(*entry);
    if (list.empty()) return;
    if (together) {
        PersonSummary merged = list.front();
        // Merged from left to right in the order of choosing: A, B and C become
        // A.merged(B).merged(C). A single person passes through unchanged.
        for (std::size_t i = 1; i < list.size(); ++i) merged = merged.merged(list[i]);
        list = {std::move(merged)};
    }
    setStep(Working);
    // Clears what an earlier save left behind, so the bar does not start out full.
    fraction_ = 0;
    emit progressChanged();
    SaveRun::Settings settings{std::move(list), db_, includePreviews_, contacts_ ? contacts_->me() : std::nullopt,
                               env_.receiptsFolder};
    // Owned by the flow and destroyed with it, unless takeRunningSave hands it over.
    run_ = new SaveRun(library_, std::move(settings), this);
    connect(run_, &SaveRun::progress, this, [this](const QString& phase, double fraction) {
        phase_ = phase;
        fraction_ = fraction;
        emit progressChanged();
    });
    connect(run_, &SaveRun::phaseShown, this, [this](const QString& phase) {
        phase_ = phase;
        emit progressChanged();
    });
    // Sets the sentence only. The working step is left, and run_ cleared, when done arrives.
    connect(run_, &SaveRun::failed, this, [this](const QString& sentence) { setError(sentence); });
    connect(run_, &SaveRun::done, this, &ExtractFlow::finishSave);
}

void ExtractFlow::finishSave() {
    // Cleared first, so that the slots called by the signals below already see no save running.
    SaveRun* run = std::exchange(run_, nullptr);
    saved_ = run->lastItem();
    savedArchive_ = std::move(run->lastArchive());
    // Deleted later, not here: this slot is called from a signal of the run itself.
    run->deleteLater();
    chosen_.clear();
    chosenSet_.clear();
    peopleRows_->chosenChanged();
    groupRows_->chosenChanged();
    emit chosenChanged();
    emit savedChanged();
    // A run that ended without an item goes back to the pick step, where the choice is now empty.
    setStep(saved_ ? Done : Pick);
}

std::unique_ptr<SaveRun> ExtractFlow::takeRunningSave() {
    if (!run_) return nullptr;
    SaveRun* run = std::exchange(run_, nullptr);
    // The flow may be gone before the run ends, and must not react to its progress or its end any
    // more.
    run->disconnect(this);
    // Without this the run would have two owners, the flow as its parent and the returned pointer,
    // and would be deleted twice.
    run->setParent(nullptr);
    return std::unique_ptr<SaveRun>(run);
}

QString ExtractFlow::savedSummary() const { return savedArchive_ ? summaryOf(*savedArchive_) : QString{}; }

QString ExtractFlow::cloudNote() const { return savedArchive_ ? cloudNoteOf(*savedArchive_) : QString{}; }

QString ExtractFlow::summaryOf(const ThreadArchive& a) {
    const Date now = Date::now();
    // An archive without dates falls back to the present on both sides, and the sentence still
    // reads well.
    const QString years = yearRangeText(a.firstDate().value_or(now), a.lastDate().value_or(now));
    return counted(a.report.messages, "message", "messages") + QStringLiteral(" with ") + fromStd(a.title) +
           QStringLiteral(", ") + years + QStringLiteral(". Sorted into ") +
           counted(static_cast<qint64>(a.topics.size()), "topic", "topics") + QLatin1Char('.');
}

QString ExtractFlow::cloudNoteOf(const ThreadArchive& archive) {
    if (archive.report.attachmentsMissing < 1) return {};
    const qint64 missing = archive.report.attachmentsMissing;
    const QString count = QLocale().toString(missing);
    // A phone keeps what it moved to iCloud out of its backups; a copied
    // Messages folder lacks what was not copied with it.
    if (archive.source.kind == SourceInfo::Kind::iphoneBackup)
        return count + (missing == 1 ? QStringLiteral(" photo or file is") : QStringLiteral(" photos and files are")) +
               QStringLiteral(
                   " not in this backup: the iPhone keeps them in iCloud. They are listed. To bring them in, "
                   "download them on the iPhone, back it up again and save again.");
    return count + (missing == 1 ? QStringLiteral(" photo or file was") : QStringLiteral(" photos and files were")) +
           QStringLiteral(
               " not found on this computer. They are listed. Copy the Attachments folder of the Messages folder "
               "too (to ~/Library/Messages/Attachments), then save again.");
}

void ExtractFlow::saveAnother() {
    saved_.reset();
    savedArchive_.reset();
    emit savedChanged();
    // Refills the rows if there was a query; with an empty one they are complete already.
    setQuery({});
    chosen_.clear();
    chosenSet_.clear();
    peopleRows_->chosenChanged();
    groupRows_->chosenChanged();
    emit chosenChanged();
    // After release the database is gone and there is nothing to pick from, so the wizard starts
    // over at welcome.
    setStep(db_ ? Pick : Welcome);
}

void ExtractFlow::openSaved() {
    // Without a saved item, as after saveAnother, the call does nothing.
    if (saved_) emit finished(fromStd(saved_->id.text()));
}

}  // namespace saylark::app
