#pragma once
// Turns a picture the user picked into an avatar and stores it through the
// open conversation: reading the file and converting it run on a worker; a
// later pick for the same side wins over an earlier one still running; the
// result applies only while the conversation's model still exists.
//
// Main thread only; the work runs on the global thread pool.
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "conversation/ConversationModel.hpp"
#include "library/LibraryStore.hpp"

namespace saylark::app {

class AvatarPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY
                   conversationChanged)
    Q_PROPERTY(saylark::app::LibraryStore* library READ library WRITE setLibrary NOTIFY conversationChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // A picture for that side is being made.
    Q_PROPERTY(bool meBusy READ meBusy NOTIFY busyChanged)
    Q_PROPERTY(bool themBusy READ themBusy NOTIFY busyChanged)

public:
    using QObject::QObject;
    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);
    LibraryStore* library() const { return library_; }
    void setLibrary(LibraryStore* library);
    bool busy() const { return running_[0] + running_[1] > 0; }
    bool meBusy() const { return running_[1] > 0; }
    bool themBusy() const { return running_[0] > 0; }

    // Makes the avatar of the picture file at `file` for the user (isMe) or
    // the other side.
    Q_INVOKABLE void pick(const QUrl& file, bool isMe);

signals:
    void conversationChanged();
    void busyChanged();
    // A pick was stored (true) or came to nothing (false).
    void picked(bool isMe, bool stored);

private:
    QPointer<ConversationModel> conversation_;
    QPointer<LibraryStore> library_;
    int latest_[2] = {0, 0};
    int running_[2] = {0, 0};
};

}  // namespace saylark::app
