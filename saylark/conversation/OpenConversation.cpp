#include "conversation/OpenConversation.hpp"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace saylark::app {

std::shared_ptr<ConversationModel> openConversation(LoadedArchive loaded, QThread* home) {
    auto model = std::make_shared<ConversationModel>(std::move(loaded.archive), loaded.item, loaded.folder);
    model->setThemPhoto(std::move(loaded.themPhoto));
    model->setMePhoto(std::move(loaded.mePhoto));
    model->moveToThread(home);
    return model;
}

void openInBackground(std::function<LoadedArchive()> load, QObject* context, OpenDone done) {
    // The watcher outlives `context`, so that the model is always dropped on
    // the thread it was handed to, never on the worker.
    auto* watcher = new QFutureWatcher<std::shared_ptr<ConversationModel>>();
    QPointer<QObject> guard(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, guard, done = std::move(done)] {
        std::shared_ptr<ConversationModel> model = watcher->future().takeResult();
        watcher->deleteLater();
        if (guard) done(std::move(model));
    });
    // The model is made on the worker as well: the calling thread only takes it.
    watcher->setFuture(QtConcurrent::run(
        [load = std::move(load), home = QThread::currentThread()]() -> std::shared_ptr<ConversationModel> {
            try {
                return openConversation(load(), home);
            } catch (...) {
                return nullptr;
            }
        }));
}

std::shared_ptr<ConversationModel> openNow(const LibraryStore& library, const LibraryItem& item) {
    return openConversation(library.read(item), QThread::currentThread());
}

}  // namespace saylark::app
