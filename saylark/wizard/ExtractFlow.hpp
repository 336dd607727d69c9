#pragma once
// The save wizard: all state of one run of it and its step machine
// (welcome, access, pick, working, done), the source conversations are read
// from, the access poll, the loading of the people list and the handing of
// a save to SaveRun. The router owns one flow per wizard it shows, so views
// of it can be rebuilt at any time (a text-size change) without losing a
// step, a choice or a running save.
//
// Main thread only. Loading runs on a worker (QtConcurrent): the address
// book, the database snapshot and the people list are made there and
// queued back; a load that is no longer the newest, or whose flow is gone,
// is dropped and its database closed. A save runs in its SaveRun.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/messages/PersonSummary.hpp"
#include "library/LibraryItem.hpp"
#include "wizard/ContactsResolver.hpp"
#include "wizard/LaunchOptions.hpp"
#include "wizard/PeoplePickModel.hpp"
#include "wizard/PhoneBackup.hpp"

namespace saylark::app {

class LibraryStore;
class SaveRun;

class ExtractFlow : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ExtractFlowType)
    QML_UNCREATABLE("the router makes the wizard's flows")
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString sourceLabel READ sourceLabel NOTIFY sourceChanged)
    Q_PROPERTY(QString databasePath READ databasePath NOTIFY sourceChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)
    Q_PROPERTY(bool hasSample READ hasSample NOTIFY sampleChanged)
    Q_PROPERTY(QString pickSubtitle READ pickSubtitle NOTIFY peopleChanged)
    Q_PROPERTY(bool showContactsNote READ showContactsNote NOTIFY peopleChanged)
    Q_PROPERTY(QString contactsFolder READ contactsFolder CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool noResults READ noResults NOTIFY resultsChanged)
    Q_PROPERTY(saylark::app::PeoplePickModel* peopleRows READ peopleRows CONSTANT)
    Q_PROPERTY(saylark::app::PeoplePickModel* groupRows READ groupRows CONSTANT)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY chosenChanged)
    Q_PROPERTY(int chosenFound READ chosenFound NOTIFY chosenChanged)
    Q_PROPERTY(QString chosenText READ chosenText NOTIFY chosenChanged)
    Q_PROPERTY(QString chosenTotalText READ chosenTotalText NOTIFY chosenChanged)
    Q_PROPERTY(bool includePreviews READ includePreviews WRITE setIncludePreviews NOTIFY includePreviewsChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY progressChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY progressChanged)
    Q_PROPERTY(bool hasSaved READ hasSaved NOTIFY savedChanged)
    Q_PROPERTY(QString savedSummary READ savedSummary NOTIFY savedChanged)
    Q_PROPERTY(QString cloudNote READ cloudNote NOTIFY savedChanged)

public:
    enum Step { Welcome, Access, Pick, Working, Done };
    Q_ENUM(Step)

    // Where conversations are read from.
    struct Source {
        enum class Kind { mac, backup, file, test };
        Kind kind = Kind::mac;
        std::optional<PhoneBackup> backup;
        std::filesystem::path url;  // the file of `file` and `test`

        friend bool operator==(const Source&, const Source&) = default;
    };

    // What the flow asks of the system; tests replace parts of it.
    struct Environment {
        std::function<MessagesDatabase::Access(const std::filesystem::path&)> access = MessagesDatabase::access;
        std::filesystem::path macDatabase = MessagesDatabase::defaultURL();
        std::filesystem::path contactsFolder = ContactsResolver::defaultFolder();
        std::function<std::vector<PhoneBackup>()> discoverBackups = [] { return PhoneBackup::discover(); };
        std::filesystem::path receiptsFolder;  // empty: the default folder
        std::chrono::milliseconds pollInterval{1500};
    };

    static constexpr const char* kAwaitingAccessKey = "sl.awaitingAccess";

    ExtractFlow(LibraryStore* library, LaunchOptions launch, Environment environment, QObject* parent = nullptr);
    ~ExtractFlow() override;

    Step step() const { return step_; }
    const Source& source() const { return source_; }
    QString sourceLabel() const;
    QString databasePath() const;
    QString error() const { return error_; }
    bool loading() const { return loading_; }
    bool polling() const { return poll_.isActive(); }
    bool hasSample() const;
    const std::shared_ptr<MessagesDatabase>& database() const { return db_; }
    const std::vector<PersonSummary>& people() const { return people_; }
    const std::shared_ptr<const ContactsResolver>& contacts() const { return contacts_; }
    QString pickSubtitle() const;
    bool showContactsNote() const;
    QString contactsFolder() const;
    QString query() const { return query_; }
    void setQuery(const QString& query);
    bool noResults() const { return peopleRows_->rowCount() == 0 && groupRows_->rowCount() == 0; }
    PeoplePickModel* peopleRows() const { return peopleRows_; }
    PeoplePickModel* groupRows() const { return groupRows_; }
    const std::vector<std::string>& chosen() const { return chosen_; }
    int chosenCount() const { return static_cast<int>(chosen_.size()); }
    int chosenFound() const;
    QString chosenText() const;
    QString chosenTotalText() const;
    bool includePreviews() const { return includePreviews_; }
    void setIncludePreviews(bool on);
    QString phase() const { return phase_; }
    double fraction() const { return fraction_; }
    bool hasSaved() const { return saved_.has_value(); }
    const std::optional<LibraryItem>& saved() const { return saved_; }
    const std::optional<ThreadArchive>& savedArchive() const { return savedArchive_; }
    QString savedSummary() const;
    QString cloudNote() const;
    bool saving() const { return run_ != nullptr; }

    // The first entry of `people` with the id, or none.
    const PersonSummary* person(const std::string& id) const;

    Q_INVOKABLE void handleAppear();
    Q_INVOKABLE void handleDisappear();
    Q_INVOKABLE void openSource();
    void chooseBackup(const PhoneBackup& backup);
    Q_INVOKABLE void chooseBackupAt(int index);
    Q_INVOKABLE void chooseDatabaseFile(const QString& pathOrUrl);
    Q_INVOKABLE void accessStepAppeared();
    Q_INVOKABLE void recheckAccess();
    // The access step's way back: the poll stops and the welcome step shows
    // again, the source kept (so "Get started" tries it once more).
    Q_INVOKABLE void backToWelcome();
    Q_INVOKABLE void showTheFile();
    Q_INVOKABLE void showContactsFolder();
    Q_INVOKABLE void openSample();
    Q_INVOKABLE void toggleChosen(const QString& id);
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void startSave(bool together);
    Q_INVOKABLE void saveAnother();
    Q_INVOKABLE void openSaved();
    // The menu rows of the backups, discovered anew: each {text, enabled}.
    Q_INVOKABLE QVariantList backupRows();

    // Hands a running save over to the caller (the router, when the wizard
    // leaves the window): it goes on into the library without this flow.
    std::unique_ptr<SaveRun> takeRunningSave();
    // Closes the database and stops the poll (the wizard left the window).
    void release();

    // The menu text of a backup: its name, the date, and the encrypted mark.
    static QString backupRowText(const PhoneBackup& backup);
    // The done step's sentence and its iCloud note ("" without missing files).
    static QString summaryOf(const ThreadArchive& archive);
    static QString cloudNoteOf(const ThreadArchive& archive);
    // The label of a source in the pick step's header.
    static QString labelOf(const Source& source);

signals:
    void stepChanged();
    void sourceChanged();
    void errorChanged();
    void loadingChanged();
    void pollingChanged();
    void sampleChanged();
    void peopleChanged();
    void queryChanged();
    void resultsChanged();
    void chosenChanged();
    void includePreviewsChanged();
    void progressChanged();
    void savedChanged();
    // Leave the wizard and open this library item.
    void finished(const QString& itemId);

private:
    struct LoadResult;

    void setStep(Step step);
    void setError(QString error);
    void setSource(Source source);
    void startLoading(const std::filesystem::path& url);
    void applyLoad(LoadResult result);
    void startAccessPoll();
    void stopAccessPoll();
    void setAwaitingAccess(bool on);
    void updateResults();
    void finishSave();
    std::filesystem::path databaseURL() const;

    LibraryStore* library_;
    LaunchOptions launch_;
    Environment env_;
    bool appeared_ = false;

    Step step_ = Welcome;
    Source source_;
    std::shared_ptr<MessagesDatabase> db_;
    std::vector<PersonSummary> people_;
    PeopleSearchIndex peopleIndex_;  // of people_
    std::shared_ptr<const ContactsResolver> contacts_;
    QString query_;
    std::vector<std::string> chosen_;
    std::unordered_set<std::string> chosenSet_;
    bool includePreviews_ = true;
    QString phase_ = QStringLiteral("Reading messages");
    double fraction_ = 0;
    std::optional<LibraryItem> saved_;
    std::optional<ThreadArchive> savedArchive_;
    QString error_;
    QTimer poll_;

    bool loading_ = false;
    unsigned loadGeneration_ = 0;
    PeoplePickModel* peopleRows_;
    PeoplePickModel* groupRows_;
    SaveRun* run_ = nullptr;
};

}  // namespace saylark::app
