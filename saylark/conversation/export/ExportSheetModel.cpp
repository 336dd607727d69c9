/*
 * Makes a file from the chosen messages on a worker thread, then copies it to where the user wants
 * it. startExport hands a job its own copies of scope, format and style; the result returns to the
 * main thread in finishExport, which records the made file or an error. saveTo starts a second job
 * that copies the made file and ends in finishSave. While working_ or saving_ is set, new jobs and
 * changes of format or lines are refused. Jobs reach the sheet only through a QPointer tested on
 * the main thread, so it may be destroyed while they run.
 */
#include "conversation/export/ExportSheetModel.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <system_error>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/platform/AtomicFile.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "design/CountTexts.hpp"
#include "services/FileReveal.hpp"

namespace saylark::app {
namespace {

namespace fs = std::filesystem;

// The export workers: jobs of different sheets run side by side, and
// outlive the sheet that started them.
QThreadPool& exportThreads() {
    // Made at first use and destroyed when the program ends, where QThreadPool's destructor waits
    // for jobs still running.
    static QThreadPool pool;
    return pool;
}

// Each export's own folder inside the export folder is named so.
constexpr const char* kJobFolderPrefix = "export-";

template <class F>
void onMainThread(F&& f) {
    // The call is queued on the application object and not on the sheet, so it arrives even when
    // the sheet is gone; the function passed in must test for that itself. Without an application
    // object it is dropped.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::forward<F>(f), Qt::QueuedConnection);
}

fs::path localPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

// "permission denied": the system's reason, as the end of a sentence.
QString reasonOf(const std::system_error& e) {
    // Lower-cased at the start because couldNotSave puts the reason after a colon.
    QString reason = QString::fromStdString(e.code().message());
    if (!reason.isEmpty()) reason[0] = reason[0].toLower();
    return reason;
}

// A new folder (0700) of its own for one export, inside the export folder.
fs::path newJobFolder() {
    const QString folder = QFile::decodeName(Exporter::exportFolder().c_str());
    QTemporaryDir job(folder + QLatin1Char('/') + QLatin1String(kJobFolderPrefix) + QStringLiteral("XXXXXX"));
    // A failure that left errno at 0 is reported as an I/O error, since code 0 would mean success.
    if (!job.isValid()) throw std::system_error(errno ? errno : EIO, std::generic_category(), "cannot make a folder");
    // Otherwise the folder would be deleted as soon as this function returns.
    job.setAutoRemove(false);
    return localPath(job.path());
}

fs::path exportIntoFolder(const std::vector<Message>& messages, const ThreadArchive& archive, ExportFormat format,
                          const TranscriptStyle& style, const std::optional<std::string>& suffix, std::stop_token stop) {
    const fs::path folder = newJobFolder();
    try {
        return Exporter::exportMessages(messages, archive, format, style, suffix, folder, stop);
    } catch (...) {
        // The error code overload does not throw, so a folder that cannot be removed does not hide
        // the export's own exception.
        std::error_code ec;
        fs::remove(folder, ec);  // empty: nothing was written
        throw;
    }
}

// Whether the ids (ascending) are every message of a list of `count`.
bool coversAll(const std::vector<std::int64_t>& ids, std::size_t count) {
    if (ids.size() != count) return false;
    // Each id must equal its position: 0, 1, 2 covers a list of three, while 0, 1, 3 has the right
    // size but does not.
    for (std::size_t i = 0; i < count; ++i)
        if (ids[i] != std::int64_t(i)) return false;
    return true;
}

// The export of the messages of `ids`: the archive's own list when they are
// all of it, else a copy of the chosen ones.
fs::path exportScope(const ExportSheetModel::Exporting& exporting, const ThreadArchive& archive,
                     const std::vector<std::int64_t>& ids, ExportFormat format, const TranscriptStyle& style,
                     const std::optional<std::string>& suffix, std::stop_token stop) {
    if (coversAll(ids, archive.messages.size()))
        return exporting(archive.messages, archive, format, style, suffix, stop);
    std::vector<Message> messages;
    messages.reserve(ids.size());
    // Ids outside the archive are skipped, as recount skips them when counting.
    for (std::int64_t i : ids)
        if (i >= 0 && i < std::int64_t(archive.messages.size())) messages.push_back(archive.messages[std::size_t(i)]);
    return exporting(messages, archive, format, style, suffix, stop);
}

// Removes a file made for a sheet that is gone, with its export's own folder.
void discardOrphan(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    const fs::path folder = path.parent_path();
    // The folder goes only if its name has the job prefix, because another Exporting function may
    // have put the file elsewhere. The file must be removed first, as fs::remove takes only an
    // empty folder.
    if (folder.filename().string().starts_with(kJobFolderPrefix)) fs::remove(folder, ec);
}

}  // namespace

ExportSheetModel::ExportSheetModel(QObject* parent)
    : ExportSheetModel(
          exportIntoFolder, [](const QString& path) { FileReveal::reveal(path); }, parent) {}

// Takes the functions that make and reveal a file from the caller. The first is copied into each
// job and called on a worker thread; the second runs on the main thread.
ExportSheetModel::ExportSheetModel(Exporting exporting, Revealing revealing, QObject* parent)
    : QObject(parent), exporting_(std::move(exporting)), revealing_(std::move(revealing)) {}

// Asks running jobs to stop without waiting for them; they hold a token of their own, which stays
// valid after the sheet is gone.
ExportSheetModel::~ExportSheetModel() { stop_.request_stop(); }

// The scope is kept and only counted again, against the new conversation's messages.
void ExportSheetModel::setConversation(ConversationModel* conversation) {
    if (conversation_ == conversation) return;
    conversation_ = conversation;
    recount();
}

void ExportSheetModel::setScope(std::vector<std::int64_t> ids, std::optional<QString> label) {
    // coversAll recognises the whole conversation only when the ids ascend.
    std::sort(ids.begin(), ids.end());
    // A new list replaces the old one instead of changing it, since a running job may still be
    // reading the old one.
    ids_ = std::make_shared<const std::vector<std::int64_t>>(std::move(ids));
    label_ = std::move(label);
    recount();
}

void ExportSheetModel::setRequest(const ExportRequest& request) {
    request_ = request;
    // Requests carry their indices ascending; a shared list is taken as it is.
    if (request.ids && std::is_sorted(request.ids->begin(), request.ids->end())) {
        ids_ = request.ids;
        label_ = request.label;
        recount();
    } else {
        // An unsorted list is copied and sorted, leaving the request's own untouched. A request
        // without ids becomes an empty list, so ids_ can be dereferenced afterwards.
        setScope(request.ids ? *request.ids : std::vector<std::int64_t>{}, request.label);
    }
}

void ExportSheetModel::setRequestValue(const QVariant& request) {
    // A value of any other type is ignored and leaves the present request in place.
    if (request.canConvert<ExportRequest>()) setRequest(request.value<ExportRequest>());
}

// Leaves system messages out of the count only; their ids stay in ids_ and are handed to the
// export.
void ExportSheetModel::recount() {
    exportable_ = 0;
    if (conversation_) {
        const auto& messages = conversation_->archive().messages;
        for (std::int64_t i : *ids_)
            if (i >= 0 && i < std::int64_t(messages.size()) && messages[std::size_t(i)].kind != MessageKind::system)
                ++exportable_;
    }
    emit scopeChanged();
}

QString ExportSheetModel::scopeText() const { return label_ ? *label_ : tr("Whole conversation"); }

QString ExportSheetModel::countText() const { return messageCountText(exportable_); }

QString ExportSheetModel::madePath() const { return made_ ? QFile::decodeName(made_->c_str()) : QString(); }

QString ExportSheetModel::madeName() const { return made_ ? QFile::decodeName(made_->filename().c_str()) : QString(); }

QString ExportSheetModel::makeTitle() const {
    switch (format_) {
    case ExportFormat::pdf: return tr("Make PDF");
    case ExportFormat::csv: return tr("Make spreadsheet");
    case ExportFormat::text: return tr("Make text file");
    }
    return {};
}

QString ExportSheetModel::nameFilter() const {
    switch (format_) {
    case ExportFormat::pdf: return tr("PDF document (*.pdf)");
    case ExportFormat::csv: return tr("Spreadsheet (*.csv)");
    case ExportFormat::text: return tr("Plain text (*.txt)");
    }
    return {};
}

QString ExportSheetModel::defaultSuffix() const { return QString::fromUtf8(fileExtension(format_)); }

QUrl ExportSheetModel::saveFolder() const {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return QUrl::fromLocalFile(documents);
    return QUrl::fromLocalFile(QDir::homePath());
}

QString ExportSheetModel::couldNotSave(const QString& name, const QString& reason) {
    // One arg call fills in both parts, so a file name that itself contains %2 is left as it is.
    return tr("Could not save \u201C%1\u201D: %2.").arg(name, reason);
}

// The number is a position in kAllExportFormats. Any accepted choice, even of the present format,
// clears made_, so a file has to be made again before saveTo does anything.
bool ExportSheetModel::chooseFormat(int format) {
    if (working_ || saving_ || format < 0 || format >= int(kAllExportFormats.size())) {
        emit formatChanged();  // a card that moved its check mark moves it back
        return false;
    }
    format_ = kAllExportFormats[std::size_t(format)];
    emit formatChanged();
    if (made_) {
        made_.reset();
        emit stateChanged();
    }
    return true;
}

bool ExportSheetModel::chooseLines(int lines) {
    if (working_ || saving_ || lines < 0 || lines >= int(kAllTranscriptLines.size())) {
        emit linesChanged();
        return false;
    }
    const TranscriptStyle::Lines chosen = kAllTranscriptLines[std::size_t(lines)];
    // Choosing the present lines again counts as accepted but keeps the made file.
    if (chosen == lines_) return true;
    lines_ = chosen;
    emit linesChanged();
    // A made text file shows the old lines: the make button comes back.
    if (made_ && format_ == ExportFormat::text) {
        made_.reset();
        emit stateChanged();
    }
    return true;
}

void ExportSheetModel::startExport() {
    if (working_ || saving_ || !conversation_) return;
    // Set before the job starts, so a second call returns at the top until finishExport clears it.
    working_ = true;
    error_.clear();
    emit stateChanged();

    // Snapshot, ids and the values below are taken here on the main thread, so the job reads no
    // member of the sheet while the user goes on.
    std::shared_ptr<const ThreadArchive> archive = conversation_->snapshot();
    std::shared_ptr<const std::vector<std::int64_t>> ids = ids_;
    const TranscriptStyle style{lines_, true, true, true, false};
    std::optional<std::string> suffix;
    if (label_) suffix = label_->toStdString();
    QPointer<ExportSheetModel> sheet(this);
    exportThreads().start(
        [sheet, archive, ids, format = format_, style, suffix, exporting = exporting_, stop = stop_.get_token()] {
            // Whatever the export's buffers took goes back to the system once
            // they are gone, however it ended.
            const LargeBuffers::FreedMemoryReturn giveBack;
            std::optional<fs::path> path;
            QString error;
            try {
                path = exportScope(exporting, *archive, *ids, format, style, suffix, stop);
            } catch (const Exporter::Cancelled&) {
                return;  // the sheet is gone
            } catch (const std::exception& e) {
                error = QString::fromStdString(SaylarkError::sentenceFor(e));
            } catch (...) {
                error = tr("The file could not be made.");
            }
            // The stop came after the file was finished, so no sheet is left to take it. The sheet
            // can still go between this test and the queued call, which is why the call tests
            // again.
            if (path && stop.stop_requested()) return discardOrphan(*path);
            onMainThread([sheet, path, error] {
                if (sheet) sheet->finishExport(path, error);
                else if (path) discardOrphan(*path);
            });
        });
}

// Without a path error_ ends up filled in any case, the general sentence standing in for an empty
// one.
void ExportSheetModel::finishExport(std::optional<fs::path> path, QString error) {
    working_ = false;
    if (path) made_ = std::move(path);
    else error_ = error.isEmpty() ? tr("The file could not be made.") : std::move(error);
    emit stateChanged();
}

void ExportSheetModel::setError(QString error) {
    error_ = std::move(error);
    emit stateChanged();
}

void ExportSheetModel::saveTo(const QUrl& destination) {
    if (!made_ || working_ || saving_) return;
    const QString path = destination.toLocalFile();
    // Empty for a URL that is not a local file.
    if (path.isEmpty()) return;
    const QString name = QFileInfo(path).fileName();
    const fs::path target = localPath(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        setError(couldNotSave(name, tr("it is a folder")));
        return;
    }
    // The made file itself, by its own name or through a link: copying it
    // onto itself would first remove it, so it is only shown.
    if (fs::equivalent(*made_, target, ec)) {
        error_.clear();
        emit stateChanged();
        revealing_(path);
        emit closeRequested();
        return;
    }
    saving_ = true;
    error_.clear();
    emit stateChanged();
    QPointer<ExportSheetModel> sheet(this);
    // The path of the made file is copied into the job, which therefore does not depend on made_
    // or on the sheet.
    exportThreads().start([sheet, source = *made_, target, path] {
        // Left empty, it tells finishSave that the copy succeeded.
        QString reason;
        try {
            AtomicFile::copyFile(source, target);
        } catch (const std::system_error& e) {
            reason = reasonOf(e);
        }
        // If the sheet is gone, the saved copy stays and is just not revealed.
        onMainThread([sheet, path, reason] {
            if (sheet) sheet->finishSave(path, reason);
        });
    });
}

// On success closeRequested comes last, after the file is revealed, and nothing of the sheet is
// used after it. On failure the sheet stays open with the reason, and the made file can be saved
// again if it still exists.
void ExportSheetModel::finishSave(const QString& path, QString reason) {
    saving_ = false;
    if (reason.isEmpty()) {
        emit stateChanged();
        revealing_(path);
        emit closeRequested();
        return;
    }
    error_ = couldNotSave(QFileInfo(path).fileName(), reason);
    std::error_code ec;
    if (made_ && !fs::exists(*made_, ec)) made_.reset();  // gone meanwhile: make it again
    emit stateChanged();
}

}  // namespace saylark::app
