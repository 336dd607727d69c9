/*
 * Runs each pick as a round trip: the main thread takes a ticket and counts the job, a pool thread
 * makes the JPEG, and a queued call back on the main thread stores it and reports. Index 1 of the
 * per-side arrays is the user, 0 the other side.
 */
#include "conversation/people/AvatarPicker.hpp"

#include <QCoreApplication>
#include <QThreadPool>

#include "conversation/people/AvatarPicture.hpp"

namespace saylark::app {

void AvatarPicker::setConversation(ConversationModel* conversation) {
    if (conversation_ == conversation) return;
    conversation_ = conversation;
    emit conversationChanged();
}

void AvatarPicker::setLibrary(LibraryStore* library) {
    if (library_ == library) return;
    library_ = library;
    emit conversationChanged();
}

void AvatarPicker::pick(const QUrl& file, bool isMe) {
    if (!conversation_ || !file.isLocalFile()) return;
    const int side = isMe ? 1 : 0;
    const int ticket = ++latest_[side];
    ++running_[side];
    emit busyChanged();
    QPointer<AvatarPicker> self(this);
    QPointer<ConversationModel> model(conversation_.data());
    const std::string path = file.toLocalFile().toStdString();
    QThreadPool::globalInstance()->start([self, model, path, isMe, side, ticket] {
        std::optional<Bytes> jpeg = makeAvatarJPEGFromFile(path, avatarRequestSize);
        // Posted to the application object, not the picker, which may already be gone; the guarded
        // pointers are tested only on the main thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, model, jpeg = std::move(jpeg), isMe, side, ticket]() mutable {
                if (!self) return;
                // Lowered before the ticket check, so a dropped pick also ends its busy state; it
                // just emits no picked.
                --self->running_[side];
                emit self->busyChanged();
                // A later pick for this side is on its way: this one is dropped.
                if (ticket != self->latest_[side]) return;
                // False when the picture could not be made, or when the picker has since been
                // given another conversation.
                const bool stored = jpeg && model && self->library_ && model == self->conversation_;
                if (stored) model->setPhoto(isMe, std::move(jpeg), *self->library_);
                emit self->picked(isMe, stored);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace saylark::app
