// The timeline on a 100,000-message group conversation with previews, in a
// 1200 × 780 window with the software renderer (on the X display when
// DISPLAY is set, as under Xvfb; offscreen otherwise), made in one running
// window and engine as the app makes its tab: the first frame in
// each reading style, a jump 40,000 rows away to the frame that shows it
// (no glide), frames while scrolling 48 px a frame, the memory the view adds
// over the model and after scrolling far and back, and copying the whole
// conversation; and the first frame of a conversation whose newest message
// holds 4,000 characters or 10 MB of text, with the memory that frame adds
// (run alone, --benchmark_filter=LongMessage, for a memory figure no earlier
// benchmark's freed memory hides). Times are wall-clock per iteration.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "testsupport/QuickFrames.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/ConversationModel.hpp"
#include "reading/timeline/TimelineController.hpp"
#include "reading/timeline/TimelineCopy.hpp"
#include "shell/AppSetup.hpp"
#include "library/LibraryStore.hpp"
#include "shell/MacRouter.hpp"
#include "support/ArchiveSamples.hpp"

namespace {

using namespace saylark;
using namespace saylark::app;
using Clock = std::chrono::steady_clock;

std::size_t residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// One application, one library and one 100,000-message model for every benchmark.
struct World {
    World() {
        static int argc = 1;
        static char name[] = "bench_app_timeline";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QUICK_BACKEND", "software");
        if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        configureApplication();
        const std::filesystem::path root = dir.path().toStdString();
        library = std::make_unique<LibraryStore>(root / "Library");
        router = std::make_unique<MacRouter>(library.get());

        ThreadArchive archive = test::sampleArchive(8, test::SampleOptions{100000, true, true});
        // Every stored preview name gets a small picture, so rows show previews.
        const std::filesystem::path folder = root / "conversation";
        std::filesystem::create_directories(folder / "previews");
        QImage picture(240, 180, QImage::Format_RGB32);
        picture.fill(QColor(0x5B, 0x7C, 0xFA));
        const QString first = QString::fromStdString((folder / "previews" / "first.jpg").string());
        picture.save(first, "JPEG");
        for (const Message& m : archive.messages)
            for (const Attachment& a : m.attachments)
                if (a.preview)
                    std::filesystem::copy_file(first.toStdString(), folder / "previews" / *a.preview,
                                               std::filesystem::copy_options::skip_existing);
        LibraryItem item;
        item.id = archive.id;
        item.messageCount = static_cast<std::int64_t>(archive.messages.size());
        before = residentBytes();
        model = std::make_unique<ConversationModel>(std::move(archive), item, folder);
        withModel = residentBytes();
    }
    QTemporaryDir dir;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<MacRouter> router;
    std::unique_ptr<ConversationModel> model;
    std::size_t before = 0, withModel = 0;
};

// Made once and left to the end of the process: tearing the window down in
// the exit handlers crashes under X.
World& world() {
    static World* w = new World;
    return *w;
}

// One engine and one 1200 × 780 window for every benchmark, as in the app,
// where the Messages tab is made in a running window.
struct Stage {
    explicit Stage(World& w) {
        addAppImportPath(engine);
        provideAppObjects(engine, w.library.get(), w.router.get());
        addImageProviders(engine);
        w.model->images()->attach(&engine);  // as the screen does when it shows the conversation
        window.resize(1200, 780);
        window.show();
        QuickFrames::next(&window);
        shown = residentBytes();
    }
    QQmlEngine engine;
    QQuickWindow window;
    std::size_t shown = 0;  // resident bytes with the empty window on screen
};

Stage& stage() {
    static Stage* s = new Stage(world());
    return *s;
}

// The timeline made in the stage's window over the conversation.
struct Window {
    explicit Window(World& w) : Window(w.model.get()) {}
    explicit Window(ConversationModel* model) : window(&stage().window) {
        QQmlComponent component(&stage().engine, QUrl(QStringLiteral("qrc:/Saylark/Reading/timeline/TimelineView.qml")));
        view.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("conversation"), QVariant::fromValue(model)}})));
        if (!view) qFatal("the timeline did not load: %s", qPrintable(component.errorString()));
        view->setSize(QSizeF(window->width(), window->height()));
        view->setParentItem(window->contentItem());
        list = view->findChild<QQuickItem*>(QStringLiteral("timelineList"));
        if (!list) qFatal("the timeline has no list");
    }
    // Runs the loop until the next frame is on screen.
    void nextFrame() { QuickFrames::next(window); }
    QQuickWindow* window = nullptr;
    std::unique_ptr<QQuickItem> view;
    QQuickItem* list = nullptr;
};

void setStyle(World& w, PresentationStyle style) { w.model->setStyle(style, *w.library); }

// Resident memory the view adds over the model in a running window, and what
// scrolling 20,000 rows away and back leaves behind, then 40,000. It runs
// first, so no earlier view's freed memory hides what this one takes; its
// first frame is also the process's first making of the timeline (its QML
// types load then).
void BM_Memory(benchmark::State& state) {
    World& w = world();
    const std::size_t empty = stage().shown;
    for (auto _ : state) {
        const auto start = Clock::now();
        Window window(w);
        window.nextFrame();
        window.nextFrame();
        state.counters["first_view_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const std::size_t shown = residentBytes();
        auto* controller = TimelineController::of(w.model.get(), w.library.get());
        const int from = controller->rows()->rowOf(w.model->count() - 1);
        const auto farAndBack = [&](int rows) {
            for (int row = from; row > from - rows; row -= 400) {
                QMetaObject::invokeMethod(window.list, "scrollTo", Q_ARG(QVariant, row), Q_ARG(QVariant, 1),
                                          Q_ARG(QVariant, false));
                window.nextFrame();
            }
            QMetaObject::invokeMethod(window.list, "scrollTo", Q_ARG(QVariant, from), Q_ARG(QVariant, 2),
                                      Q_ARG(QVariant, false));
            window.nextFrame();
            return residentBytes();
        };
        const std::size_t back = farAndBack(20000);
        const double thumbnails = static_cast<double>(w.model->images()->cachedThumbnailBytes()) / 1e6;
        // Then twice as far: what grows with the distance (the thumbnail
        // cache, up to its bound) shows apart from the one-time growth.
        const std::size_t twiceBack = farAndBack(40000);
        state.counters["model_MB"] = static_cast<double>(w.withModel - w.before) / 1e6;
        state.counters["window_MB"] = static_cast<double>(empty - w.withModel) / 1e6;
        state.counters["view_MB"] = static_cast<double>(shown - empty) / 1e6;
        state.counters["growth_MB"] = (static_cast<double>(back) - static_cast<double>(shown)) / 1e6;
        state.counters["thumbnails_MB"] = thumbnails;
        state.counters["growth_twice_far_MB"] = (static_cast<double>(twiceBack) - static_cast<double>(shown)) / 1e6;
        state.counters["thumbnails_twice_far_MB"] = static_cast<double>(w.model->images()->cachedThumbnailBytes()) / 1e6;
    }
}
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstFrame(benchmark::State& state) {
    World& w = world();
    setStyle(w, allPresentationStyles[static_cast<std::size_t>(state.range(0))]);
    stage();
    for (auto _ : state) {
        const auto start = Clock::now();
        Window window(w);
        window.nextFrame();
        window.nextFrame();  // the opening scroll's frame
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    setStyle(w, PresentationStyle::Bubbles);
}
BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_JumpFar(benchmark::State& state) {
    World& w = world();
    Window window(w);
    window.nextFrame();
    window.nextFrame();
    auto* controller = TimelineController::of(w.model.get(), w.library.get());
    bool far = true;
    for (auto _ : state) {
        const int row = controller->rows()->rowOf(far ? 40000 : 80000);
        far = !far;
        const auto start = Clock::now();
        QMetaObject::invokeMethod(window.list, "scrollTo", Q_ARG(QVariant, row), Q_ARG(QVariant, 1),
                                  Q_ARG(QVariant, false));
        window.nextFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_JumpFar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Frames while the list moves 48 px a frame; the counters give the median
// and the 95th percentile, and the rows passed.
void BM_ScrollFrames(benchmark::State& state) {
    World& w = world();
    Window window(w);
    window.nextFrame();
    auto* controller = TimelineController::of(w.model.get(), w.library.get());
    QMetaObject::invokeMethod(window.list, "scrollTo", Q_ARG(QVariant, controller->rows()->rowOf(10000)),
                              Q_ARG(QVariant, 0), Q_ARG(QVariant, false));
    window.nextFrame();
    std::vector<double> frames;
    const auto rowAtTop = [&] {
        int row = -1;
        QMetaObject::invokeMethod(window.list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 10),
                                  Q_ARG(qreal, window.list->property("contentY").toDouble()));
        return row;
    };
    const int startRow = rowAtTop();
    for (auto _ : state) {
        const auto start = Clock::now();
        window.list->setProperty("contentY", window.list->property("contentY").toDouble() + 48);
        window.nextFrame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        frames.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
    state.counters["rows_passed"] = rowAtTop() - startRow;
}
BENCHMARK(BM_ScrollFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

// A 2,000-message conversation whose newest message holds `bytes` of text
// in words and lines, as a long paste or an imported archive may.
std::unique_ptr<ConversationModel> longMessageModel(std::size_t bytes) {
    ThreadArchive archive = test::sampleArchive(9, 2000);
    Message& last = archive.messages.back();
    std::string text;
    text.reserve(bytes + 64);
    for (std::size_t line = 0; text.size() < bytes; ++line) {
        text += "line " + std::to_string(line) + " of a very long message, pasted whole";
        text += line % 8 == 7 ? "\n" : " ";
    }
    text.resize(bytes);
    last.text = std::move(text);
    last.kind = MessageKind::text;
    last.unsent = false;
    last.attachments.clear();
    LibraryItem item = LibraryItem::from(archive, false);
    return std::make_unique<ConversationModel>(std::move(archive), item, "/nonexistent");
}

// The timeline's first frame showing the long message at the bottom: a row
// lays out only the message's beginning, so 10 MB cost what 4,000
// characters do. The counter is the memory the views and their frames add
// over the model (the first view also loads the QML types).
void BM_LongMessageFirstFrame(benchmark::State& state) {
    stage();
    const auto model = longMessageModel(static_cast<std::size_t>(state.range(0)));
    const std::size_t before = residentBytes();
    {
        // Once untimed: the first view of the process also loads its QML types.
        Window warmUp(model.get());
        warmUp.nextFrame();
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        Window window(model.get());
        window.nextFrame();
        window.nextFrame();  // the opening scroll's frame
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["view_MB"] = (static_cast<double>(residentBytes()) - static_cast<double>(before)) / 1e6;
    }
}
BENCHMARK(BM_LongMessageFirstFrame)
    ->Arg(4000)
    ->Arg(10'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_CopyWholeConversation(benchmark::State& state) {
    World& w = world();
    std::vector<std::int64_t> ids(static_cast<std::size_t>(w.model->count()));
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int64_t>(i);
    for (auto _ : state) benchmark::DoNotOptimize(TimelineCopy::transcript(w.model->archive(), ids, true));
}
BENCHMARK(BM_CopyWholeConversation)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
