#pragma once
// Opening a conversation of the library: its model made from the archive the
// library read, with its photos, on a worker, and handed to the thread that
// asked.
//
// Thread contract: openConversation() runs on any thread (a worker, as a
// rule); openInBackground() and openNow() are called on a thread with an event
// loop (the main thread), and openInBackground() calls `done` there.
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

#include "conversation/ConversationModel.hpp"
#include "library/LibraryStore.hpp"

namespace saylark::app {

// The model of a loaded conversation, made on the calling thread and handed
// to `home`, the thread that is to use it.
std::shared_ptr<ConversationModel> openConversation(LoadedArchive loaded, QThread* home);

// Runs `load` and makes the model on a worker thread; `done` then runs on the
// calling thread, with the model (now that thread's) or, when the archive
// cannot be read, null. Nothing runs when `context` is gone by then.
using OpenDone = std::function<void(std::shared_ptr<ConversationModel>)>;
void openInBackground(std::function<LoadedArchive()> load, QObject* context, OpenDone done);

// The item's library copy read and its model made at once, on the calling
// thread (for tools and benchmarks); throws.
std::shared_ptr<ConversationModel> openNow(const LibraryStore& library, const LibraryItem& item);

}  // namespace saylark::app
