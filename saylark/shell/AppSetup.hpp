#pragma once
// What the application and its QML tests set up alike: application names
// (QSettings' location), fonts, the controls' style, and the shared objects handed to QML.
class QQmlEngine;
class QQuickWindow;

namespace saylark::app {

class LibraryStore;
class MacRouter;

void configureApplication();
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
// screen's files, which the window does not load before a conversation is shown.
void prepareAfterFirstFrame(QQuickWindow* window);
// For start-up measurements (environment SAYLARK_REPORT_FIRST_FRAME set):
// writes "first frame" to standard output once the window has shown its
// first frame, then quits. Does nothing otherwise.
void reportFirstFrameWhenAsked(QQuickWindow* window);

}  // namespace saylark::app
