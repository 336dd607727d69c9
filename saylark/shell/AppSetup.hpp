#pragma once
// What the application and its QML tests set up alike: application names
// (QSettings' location), fonts, the controls' style, and the shared objects handed to QML.
#include <QFuture>
#include <memory>

class QObject;
class QQmlEngine;
class QQuickWindow;
class QUrl;

namespace saylark::app {

class LibraryStore;
class MacRouter;

// Application names (QSettings' location), the controls' style, the emoji
// face standing in for the interface face's missing glyphs and the
// accessibility of our own views: before any settings are read or any engine
// is made.
void configureStyle();
// Has the engines' JavaScript run as the views were compiled (C++ where the
// build could make it, byte code elsewhere), never machine code made while
// they run, unless the environment says otherwise. It sets the engine's
// variable in the environment: before any other thread starts (in the
// application, before its application object).
void configureScriptEngine();
// The brand faces and the symbol face, registered with Qt's font database
// (whose functions are thread-safe): before any view draws text.
void registerFonts();
// The same on a worker (the font configuration is read then too); the
// views wait for it before they load.
QFuture<void> registerFontsInBackground();
// configureStyle, configureScriptEngine and registerFonts, in that order.
void configureApplication();
// Lets the engine's loader thread go on where it waits for this thread (a
// module's plugin is set up for the engine on the engine's thread): handles
// the events posted so far, except user input and sockets. Main thread,
// before the window is made.
void answerLoaderThread();
// Makes the font engines of the window's first frame (FirstFrameFonts) on
// this thread, the one that draws: after the fonts are registered, while the
// loader thread still reads the window's files, answering it between two
// fonts.
void prepareFirstFrameFonts();
// Has the engine's loader thread read and compile `url` and the files it
// uses, while this thread goes on; a later synchronous load of it (or a
// component of it) waits only for what is left. The component doing it
// belongs to `owner`.
void startReading(QQmlEngine& engine, const QUrl& url, QObject* owner);
// Makes the window of `url` (a file whose root is a window), waiting for
// what the loader thread has left to read, and has the engine make its
// asynchronous loaders between the window's frames; the window belongs to
// the caller and goes before the engine. Null, with the errors written to
// the log, when the file does not load.
std::unique_ptr<QQuickWindow> createWindow(QQmlEngine& engine, const QUrl& url);
// Makes the application's QML modules (Saylark.Design, ..., Saylark.Shell and
// the controls' style) importable in `engine`: they lie at the resource root.
void addAppImportPath(QQmlEngine& engine);
// Hands the shared objects to `engine` as its singletons `Library`
// (Saylark.Library) and `Router` (Saylark.Shell), before it loads a view;
// they must outlive the engine.
void provideAppObjects(QQmlEngine& engine, LibraryStore* library, MacRouter* router);
// The image providers of one engine: "brand" (logo mark, round photos) and,
// with a router, "wizard" (the pick step's contact photos).
void addImageProviders(QQmlEngine& engine, MacRouter* router = nullptr);
// Removes, on a worker, the database snapshots that processes which no longer
// run left in the private temporary folder (each a full copy of someone's
// messages). Processes still running keep theirs.
void removeStaleSnapshots();
// Once the window has shown its first frame, makes on a worker what the first
// conversation screen would otherwise wait for or compete with while it
// draws: the shared date formats (ICU's formatters) and the image decoder's
// runtime (libvips loads its format modules), both once per
// process; and the main thread then has the engine read the conversation
// screen's and the wizard's later steps' files, which the window does not
// load before they are first shown, and makes the font engines of a
// conversation screen's first frame (OverviewFonts), one between two events.
// A `library` given (it may go before the window) then installs its sample
// if it has none, on a worker: the first frame neither waits for that nor
// shares the processor with it, and the sample's row follows.
void prepareAfterFirstFrame(QQuickWindow* window, LibraryStore* library = nullptr);
// For start-up measurements (environment SAYLARK_REPORT_FIRST_FRAME set):
// writes "first frame" to standard output once the window has shown its
// first frame, then quits. Does nothing otherwise.
void reportFirstFrameWhenAsked(QQuickWindow* window);

}  // namespace saylark::app
