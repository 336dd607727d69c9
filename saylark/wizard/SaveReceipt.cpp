/*
 * Builds a short JSON record of a saved conversation and writes it to a new file. The folder is
 * prepared first, then document() builds all the bytes in memory, and only then does write() claim
 * a file name. Failures on the way come back as an empty result rather than an exception from the
 * folder or file calls.
 */
#include "wizard/SaveReceipt.hpp"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "services/FileSafety.hpp"
#include "library/LibraryStore.hpp"

namespace saylark::app::SaveReceipt {
namespace fs = std::filesystem;
namespace {

QString isoText(const std::optional<Date>& date) {
    // A missing date becomes an empty string in the receipt, so the key is still there.
    if (!date) return {};
    // Rounds down rather than towards zero, so half a second before the epoch gives -1 and not 0.
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(date->unixSeconds())), Qt::UTC)
        .toString(Qt::ISODate);
}

// The report as the archive's own JSON writes it.
QJsonObject reportObject(const ExtractionReport& report) {
    // Only the report is filled in; the rest of this archive stays at its defaults and is dropped
    // when the "report" key is picked out below.
    ThreadArchive holder;
    holder.report = report;
    try {
        const auto bytes = ArchiveJSON::encode(holder);
        const auto document = QJsonDocument::fromJson(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        return document.object().value(QStringLiteral("report")).toObject();
    } catch (const ArchiveJSON::EncodingError&) {
        // An encoding failure costs only the report, and the rest of the receipt is still written.
        return {};
    }
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the data: if 60 of 100 bytes go out, the next round
        // offers the remaining 40.
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

QString mask(std::string_view handle) {
    const QString text = QString::fromUtf8(handle.data(), static_cast<qsizetype>(handle.size()));
    if (text.contains(QLatin1Char('@'))) return QStringLiteral("email");
    QString digits;
    for (const QChar c : text)
        if (c.isNumber()) digits.append(c);
    // "+13125550160" gives "…0160". With fewer than four digits all of them are kept, and with
    // none only "…" remains.
    return QStringLiteral("\u2026") + digits.right(4);
}

QByteArray document(const ThreadArchive& archive, const QDateTime& now) {
    // Two flat lists that do not line up by index: a participant with two handles adds one entry
    // to who and two to addresses.
    QJsonArray who, addresses;
    for (const Participant& participant : archive.participants) {
        who.append(QString::fromStdString(participant.initials()));
        for (const std::string& handle : participant.handles) addresses.append(mask(handle));
    }
    QJsonObject receipt{
        {QStringLiteral("saved"), now.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("who"), who},
        {QStringLiteral("addresses"), addresses},
        {QStringLiteral("source"),
         QString::fromUtf8(saylark::rawValue(archive.source.kind).data(),
                           static_cast<qsizetype>(saylark::rawValue(archive.source.kind).size()))},
        {QStringLiteral("chats"), static_cast<qint64>(archive.source.chatCount)},
        {QStringLiteral("first"), isoText(archive.firstDate())},
        {QStringLiteral("last"), isoText(archive.lastDate())},
        {QStringLiteral("sessions"), static_cast<qint64>(archive.sessions.size())},
        {QStringLiteral("topics"), static_cast<qint64>(archive.topics.size())},
        {QStringLiteral("areas"), static_cast<qint64>(archive.categories.size())},
        {QStringLiteral("report"), reportObject(archive.report)},
    };
    // QJsonObject keeps its keys sorted, at every level.
    return QJsonDocument(receipt).toJson(QJsonDocument::Indented);
}

fs::path defaultFolder() {
    return LibraryStore::defaultRoot().parent_path() / "Receipts";  // beside the library
}

std::optional<fs::path> write(const ThreadArchive& archive, const fs::path& folder, const QDateTime& now) {
    try {
        FileSafety::makePrivateFolder(folder);
    } catch (...) {
        return std::nullopt;
    }
    std::error_code ec;  // a folder made earlier by someone else's rules is closed too
    // Sets exactly the owner's rights, whatever was there before. The error code keeps a failure
    // from throwing, and the write goes on.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace | fs::perm_options::nofollow, ec);
    const QByteArray bytes = document(archive, now);
    // The name uses the time as passed in, while "saved" inside is UTC: at two hours ahead, a name
    // ending in 100000 goes with 08:00:00Z.
    const std::string stem = "receipt-" + now.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    // Tries the plain name, then "-2" up to "-999", and gives up after that.
    for (int n = 1; n < 1000; ++n) {
        const fs::path file = folder / (stem + (n == 1 ? std::string{} : "-" + std::to_string(n)) + ".json");
        // O_EXCL checks and creates in one step, so of two writers after the same name one gets
        // EEXIST and moves on to the next number.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        const bool ok = writeAll(fd, bytes);
        ::close(fd);
        // A write that fails partway falls through to the unlink, so no half receipt is left
        // behind.
        if (ok) return file;
        ::unlink(file.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace saylark::app::SaveReceipt
