/*
 * Runs the two jobs behind the send button, the size scan and the packing, each on a pool thread.
 * A job gets its own copies of what it needs, and its result returns to the main thread through a
 * queued call on qApp, where the object's state is changed. The scan fills the estimates and is
 * matched by number, so an outdated one is dropped. Packing is marked by a non-empty working_,
 * which blocks a second pack until packed or packFailed clears it.
 */
#include "conversation/send/SendToiPhone.hpp"

#include <QCoreApplication>
#include <QThreadPool>

#include "conversation/ConversationModel.hpp"
#include "SaylarkCore/platform/ByteCount.hpp"
#include "services/FileReveal.hpp"

namespace saylark::app {

namespace {

QString sizeText(std::int64_t bytes) {
    // A negative recorded size is shown as zero.
    return QString::fromStdString(ByteCount::fileStyle(std::max<std::int64_t>(bytes, 0)));
}

}  // namespace

SendToiPhone::SendToiPhone(QObject* parent) : QObject(parent) {}

void SendToiPhone::setConversation(ConversationModel* conversation) {
    if (conversation_ == conversation) return;
    conversation_ = conversation;
    ready_ = false;
    candidates_.clear();
    previewsBytes_ = 0;
    // Outdates a scan still running for the earlier conversation, so its result cannot fill the
    // estimates just cleared.
    ++scan_;
    emit conversationChanged();
    emit estimatesChanged();
}

QString SendToiPhone::label() const {
    if (!working_.isEmpty()) return working_;
    if (!note_.isEmpty()) return note_;
    return QStringLiteral("Send to iPhone");
}

QString SendToiPhone::fullSizeText() const {
    std::int64_t total = previewsBytes_;
    // With previews of 2,000,000 bytes and photos of 3,000,000 and 5,000,000, the text is made
    // from 10,000,000.
    for (const auto& candidate : candidates_) total += candidate.bytes;
    return QStringLiteral("Full-size photos (about ") + sizeText(total) + QStringLiteral(")");
}

QString SendToiPhone::previewsText() const {
    return QStringLiteral("Small previews (about ") + sizeText(previewsBytes_ + previewsAllowance) + QStringLiteral(")");
}

void SendToiPhone::prepare() {
    if (!conversation_) return;
    ready_ = false;
    emit estimatesChanged();
    const int scan = ++scan_;
    // The worker only carries this pointer along; it is tested and used in the queued call, on the
    // thread that owns the object.
    QPointer<SendToiPhone> self(this);
    // Only the attachments travel to the worker, not the whole archive.
    std::vector<Message> messages;
    messages.reserve(conversation_->archive().messages.size());
    ThreadArchive attachmentsOnly;
    for (const Message& m : conversation_->archive().messages) {
        Message copy;
        copy.id = m.id;
        copy.attachments = m.attachments;
        attachmentsOnly.messages.push_back(std::move(copy));
    }
    const std::filesystem::path previews = conversation_->folder() / "previews";
    QThreadPool::globalInstance()->start([self, scan, archive = std::move(attachmentsOnly), previews] {
        auto candidates = PhonePack::fullSizeAttachments(archive);
        const std::int64_t bytes = PhonePack::previewsSize(previews);
        QMetaObject::invokeMethod(
            qApp,
            [self, scan, candidates = std::move(candidates), bytes]() mutable {
                // If this scan is 4 and the conversation has changed since, scan_ is at least 5
                // and the result is dropped.
                if (!self || self->scan_ != scan) return;
                self->candidates_ = std::move(candidates);
                self->previewsBytes_ = bytes;
                self->ready_ = true;
                emit self->estimatesChanged();
            },
            Qt::QueuedConnection);
    });
}

void SendToiPhone::makePack(bool fullSize) {
    if (!conversation_ || busy()) return;
    // Nothing here means previews only, handed to make as a null pointer; an empty list still
    // means full size, with no photo that qualifies.
    const std::optional<std::vector<PhonePack::Candidate>> candidates =
        fullSize ? std::optional(candidates_) : std::nullopt;
    ThreadArchive archive = conversation_->archive();
    const PhonePack::Photos photos{conversation_->mePhoto(), conversation_->themPhoto()};
    const std::filesystem::path folder = conversation_->folder();
    // Set before the job starts, since busy() reads this text and must already turn away a second
    // call.
    working_ = QStringLiteral("Packing…");
    emit stateChanged();

    QPointer<SendToiPhone> self(this);
    const PhonePack::Writer writer = writer_;
    const auto sendFolder = folder_;
    QThreadPool::globalInstance()->start(
        [self, archive = std::move(archive), photos, folder, candidates, writer, sendFolder]() mutable {
            // Taken before the archive is moved into make, as write still needs it for the file's
            // name.
            const std::string title = archive.title;
            const auto progress = [self](double fraction) {
                QMetaObject::invokeMethod(
                    qApp,
                    [self, fraction] {
                        if (self) self->showProgress(fraction);
                    },
                    Qt::QueuedConnection);
            };
            QString made;
            try {
                const PhonePack::Pack pack =
                    PhonePack::make(std::move(archive), photos, folder, candidates ? &*candidates : nullptr);
                made = QString::fromStdString(PhonePack::write(pack, title, sendFolder(), progress, writer).string());
            } catch (const std::exception&) {
                // An empty path is the sign of failure that the queued call below looks for.
                made.clear();
            }
            QMetaObject::invokeMethod(
                qApp,
                [self, made] {
                    if (made.isEmpty()) {
                        if (self) self->packFailed();
                        return;
                    }
                    // Revealed whether or not the button is still there.
                    FileReveal::reveal(made, [self, made](bool started) {
                        if (self) self->packed(made, started);
                    });
                },
                Qt::QueuedConnection);
        });
}

void SendToiPhone::showProgress(double fraction) {
    // Progress that arrives after the end must not fill working_ again, or the button would stay
    // busy with nothing left to clear it.
    if (!busy()) return;
    // The fraction is cut, not rounded: 0.999 shows as 99%.
    working_ = progressText(static_cast<int>(fraction * 100));
    emit stateChanged();
}

QString SendToiPhone::progressText(int percent) {
    return QStringLiteral("Packing photos… ") + QString::number(percent) + QStringLiteral("%");
}

void SendToiPhone::packed(const QString& path, bool revealed) {
    working_.clear();
    note_ = revealed ? QStringLiteral("Saved. Copy it to your iPhone from the folder shown")
                     : QStringLiteral("Saved in ") + FileReveal::folderOf(path);
    emit stateChanged();
    emit finished(path);
}

void SendToiPhone::packFailed() {
    working_.clear();
    note_ = QStringLiteral("Could not prepare the file");
    emit stateChanged();
    emit finished({});
}

}  // namespace saylark::app
