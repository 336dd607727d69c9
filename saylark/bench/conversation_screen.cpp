// The conversation screen over 100,000 messages: the screen's first frame
// (software rendering, offscreen), a click in the library and an archive
// opened from outside each to the Overview's first frame with the longest
// stall of the window meanwhile, the search (two words over 100,000 and
// 1,000,000 messages, a query that hits everything, 3000 rows handed to the
// main thread), the overview's statistics and chart, and "Copy everything as
// text".

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QSGRendererInterface>
#include <algorithm>
#include <memory>

#include "SaylarkCore/archive/ArchiveFile.hpp"
#include "testsupport/QuickFrames.hpp"
#include "bench/RunUntil.hpp"
#include "bench/StallWatch.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/overview/MonthChart.hpp"
#include "conversation/OverviewStats.hpp"
#include "conversation/SearchCorpus.hpp"
#include "conversation/search/SearchResultsModel.hpp"
#include "shell/AppSetup.hpp"
#include "library/LibraryStore.hpp"
#include "shell/MacRouter.hpp"
#include "services/Pasteboard.hpp"
#include "support/ArchiveSamples.hpp"

namespace {

using namespace saylark;
using namespace saylark::app;

constexpr std::size_t kMessages = 100'000;
constexpr double kDay = 86400.0;
constexpr qint64 kMinute = 60'000;

// The application with its shared objects, as the window has them.
struct Application {
    Application() {
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        app = std::make_unique<QGuiApplication>(argc, argv);
        configureApplication();
        library = std::make_unique<LibraryStore>(dir.path().toStdString());
        router = std::make_unique<MacRouter>(library.get());
    }
    QTemporaryDir dir;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<MacRouter> router;
};

// Never destroyed: Qt's own exit routines run after static destructors.
Application& application() {
    static Application* a = new Application;
    return *a;
}

// 100,000 messages over 3,000 days.
ThreadArchive bigArchive() {
    ThreadArchive archive = test::sampleArchive(7, {.messages = kMessages, .group = false});
    const double first = archive.messages.front().date.secondsSinceReferenceDate;
    for (std::size_t i = 0; i < archive.messages.size(); ++i)
        archive.messages[i].date = Date{first + static_cast<double>(i) * 3000.0 * kDay / kMessages};
    return archive;
}

// The big conversation as a library item of its own.
const std::shared_ptr<ConversationModel>& sharedModel() {
    static const std::shared_ptr<ConversationModel> m = [] {
        application();
        ThreadArchive archive = bigArchive();
        LibraryItem item = LibraryItem::from(archive, false);
        item.id = UUID::random();
        return std::make_shared<ConversationModel>(std::move(archive), item, "/nonexistent");
    }();
    return m;
}
ConversationModel& model() { return *sharedModel(); }

// Two words that occur together in the sample texts.
QString twoWords() {
    for (const Message& m : model().archive().messages) {
        const QStringList words = QString::fromStdString(m.text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 3 && words[0].size() > 2 && words[1].size() > 2) return words[0] + ' ' + words[1];
    }
    return QStringLiteral("the and");
}

// A window showing the application's shell at its smallest size: the shell
// (sidebar, toolbar, wizard) is made and drawn first, as the application
// shows it at start, and the types it names load with it, as does what it
// prepares after its first frame (the date formats, the image decoder, the
// views read ahead), which is ready by the time someone picks a conversation.
struct ShellWindow {
    // The views go before the engine, as in the application.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    QString error;

    explicit ShellWindow(MacRouter& router) {
        window.resize(980, 680);
        // As the application's window, which the engine makes, has: the
        // engine's context (the views read ahead are read with the window's
        // engine), and asynchronous loaders made between frames.
        QQmlEngine::setContextForObject(&window, engine.rootContext());
        engine.setIncubationController(window.incubationController());
        addAppImportPath(engine);
        provideAppObjects(engine, application().library.get(), &router);
        addImageProviders(engine, &router);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Saylark/Shell/RootView.qml")));
        root.reset(component.create());
        auto* shell = qobject_cast<QQuickItem*>(root.get());
        if (!shell) {
            error = component.errorString();
            return;
        }
        shell->setSize(window.size());
        shell->setParentItem(window.contentItem());
        prepareAfterFirstFrame(&window);
        window.show();
        QuickFrames::next(&window);
        QThreadPool::globalInstance()->waitForDone();
        const auto read = [this] {
            const auto views = window.findChildren<QQmlComponent*>(Qt::FindDirectChildrenOnly);
            return !views.isEmpty() && std::none_of(views.begin(), views.end(),
                                                    [](const QQmlComponent* view) { return view->isLoading(); });
        };
        if (!runUntil(read, kMinute)) error = QStringLiteral("the views read after the first frame were not read");
    }
};

// From the router's model being set to the Overview's first frame on
// screen, in the shell's window. The first screen is the process's first,
// with its first objects, fonts and pictures; each later one follows a
// return to the wizard and the conversation's opening again, a fresh screen
// each time.
void BM_ScreenFirstFrame(benchmark::State& state) {
    const std::shared_ptr<ConversationModel>& conversation = sharedModel();
    MacRouter& router = *application().router;
    const LibraryItem item = conversation->item();
    ShellWindow shell(router);
    if (!shell.error.isEmpty()) {
        state.SkipWithError(shell.error.toUtf8().constData());
        return;
    }
    QQuickWindow& window = shell.window;
    double first = -1, later = 0;
    int laterCount = 0;
    for (auto _ : state) {
        // The placeholder shows while the file is read; then the model comes.
        router.startExtraction();
        router.open(item);
        QuickFrames::next(&window);
        QElapsedTimer clock;
        clock.start();
        router.finishLoad(item.id, conversation);
        QuickFrames::next(&window);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (router.state() != MacRouter::Reading) {
            state.SkipWithError("the conversation did not open");
            return;
        }
        if (first < 0) {
            first = seconds * 1e3;
        } else {
            later += seconds * 1e3;
            ++laterCount;
        }
        state.SetIterationTime(seconds);
    }
    router.startExtraction();
    QuickFrames::next(&window);
    state.counters["first_screen_ms"] = first;
    state.counters["later_ms"] = laterCount ? later / laterCount : 0;
}
BENCHMARK(BM_ScreenFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

// What a person waits for from asking for a conversation to its Overview's
// first frame on screen, through the router and the library as the
// application has them, from the wizard: `ask` starts the opening, which
// then reads (and for an import checks and stores) the archive while the
// window goes on. Reports the longest stall of the main thread meanwhile.
template <typename Ask, typename After>
void timeToOverview(benchmark::State& state, Ask ask, After after) {
    MacRouter& router = *application().router;
    ShellWindow shell(router);
    if (!shell.error.isEmpty()) {
        state.SkipWithError(shell.error.toUtf8().constData());
        return;
    }
    double stall = 0;
    for (auto _ : state) {
        router.startExtraction();
        QuickFrames::next(&shell.window);
        QElapsedTimer clock;
        clock.start();
        StallWatch watch;
        ask(router);
        const bool opened = runUntil([&] { return router.state() == MacRouter::Reading; }, kMinute);
        if (opened) QuickFrames::next(&shell.window);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        stall = std::max(stall, watch.longestMs());
        if (!opened) {
            state.SkipWithError("the conversation did not open");
            return;
        }
        state.PauseTiming();
        after();
        state.ResumeTiming();
    }
    router.startExtraction();
    QuickFrames::next(&shell.window);
    state.counters["stall_ms"] = stall;
}

// A click on a saved conversation of 100,000 messages.
void BM_ClickToOverview(benchmark::State& state) {
    Application& a = application();
    // As the extraction makes it: the archive must pass the library's checks.
    static const LibraryItem item =
        a.library->save(test::sampleArchive(7, {.messages = kMessages, .group = false}), {}, false);
    const QString id = QString::fromStdString(item.id.text());
    timeToOverview(
        state, [&](MacRouter& router) { router.openId(id); }, [] {});
}
BENCHMARK(BM_ClickToOverview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

// An archive file of 100,000 messages opened from outside (as given on the
// command line): imported into the library, then shown. Each import is a
// new item; it is removed while the clock stops.
void BM_ImportToOverview(benchmark::State& state) {
    Application& a = application();
    const std::filesystem::path outside = a.dir.filePath(QStringLiteral("outside.saylark")).toStdString();
    const ThreadArchive archive = test::sampleArchive(8, {.messages = kMessages, .group = false});
    ArchiveFile::write(archive, {}, outside);
    timeToOverview(
        state, [&](MacRouter& router) { router.importAndOpen(QString::fromStdString(outside.string())); },
        [&] {
            if (const LibraryItem* item = a.library->find(archive.id)) a.library->remove(LibraryItem(*item));
        });
}
BENCHMARK(BM_ImportToOverview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

void BM_SearchTwoWords(benchmark::State& state) {
    const auto& corpus = *model().searchCorpus();
    const auto words = SearchCorpus::words(twoWords());
    std::int64_t total = 0;
    for (auto _ : state) {
        auto answer = corpus.search(words, SearchCorpus::Who::everyone, std::nullopt, 3000);
        total = answer.total;
        benchmark::DoNotOptimize(answer);
    }
    state.counters["hits"] = static_cast<double>(total);
}
BENCHMARK(BM_SearchTwoWords)->Unit(benchmark::kMillisecond);

void BM_SearchTwoWordsMillion(benchmark::State& state) {
    // The 100,000 texts ten times over.
    static const SearchCorpus million = [] {
        FoldedTexts folded;
        std::vector<SearchCorpus::Entry> entries;
        for (int k = 0; k < 10; ++k)
            for (std::size_t i = 0; i < kMessages; ++i) {
                folded.append(model().folded()[i]);
                entries.push_back({false, i % 2 == 0});
            }
        return SearchCorpus(std::move(folded), std::move(entries), {});
    }();
    const auto words = SearchCorpus::words(twoWords());
    for (auto _ : state)
        benchmark::DoNotOptimize(million.search(words, SearchCorpus::Who::everyone, std::nullopt, 3000));
}
BENCHMARK(BM_SearchTwoWordsMillion)->Unit(benchmark::kMillisecond);

void BM_SearchHittingEverything(benchmark::State& state) {
    const auto& corpus = *model().searchCorpus();
    const auto words = SearchCorpus::words(QStringLiteral("   "));
    for (auto _ : state)
        benchmark::DoNotOptimize(corpus.search(words, SearchCorpus::Who::everyone, std::nullopt, 3000));
}
BENCHMARK(BM_SearchHittingEverything)->Unit(benchmark::kMillisecond);

// The rows of an answer into the list model (one reset), and the texts of
// the rows a window shows.
void BM_ThreeThousandRowsOntoTheMainThread(benchmark::State& state) {
    const auto answer = model().search(QStringLiteral("   "), ConversationModel::Who::everyone, std::nullopt, 3000);
    SearchResultsModel rows;
    rows.setConversation(&model());
    for (auto _ : state) {
        auto ids = answer.ids;
        rows.setRows(std::move(ids), QStringLiteral("a"));
        for (int r = 0; r < 12; ++r)
            benchmark::DoNotOptimize(rows.data(rows.index(r), SearchResultsModel::SnippetRole));
    }
}
BENCHMARK(BM_ThreeThousandRowsOntoTheMainThread)->Unit(benchmark::kMillisecond);

void BM_OverviewStatistics(benchmark::State& state) {
    ConversationModel& m = model();
    state.counters["days"] = static_cast<double>(m.days().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(OverviewStats::statistics(m));
        benchmark::DoNotOptimize(OverviewStats::busiestDay(m.days()));
    }
}
BENCHMARK(BM_OverviewStatistics)->Unit(benchmark::kMicrosecond);

void BM_ChartOf600Bars(benchmark::State& state) {
    application();
    MonthChart chart;
    chart.setSize(QSizeF(720, 150));
    std::vector<std::int64_t> counts;
    std::vector<int> years;
    std::vector<bool> starts;
    for (int i = 0; i < 600; ++i) {
        counts.push_back((i * 37) % 400);
        years.push_back(2000 + i / 12);
        starts.push_back(i % 12 == 0);
    }
    chart.setCounts(counts, years, starts);
    QImage image(720, 150, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        chart.paint(&painter);
    }
}
BENCHMARK(BM_ChartOf600Bars)->Unit(benchmark::kMillisecond);

// The worker's part (the text) and the main thread's (the clipboard) alone.
void BM_CopyEverythingAsText(benchmark::State& state) {
    ConversationModel& m = model();
    for (auto _ : state) benchmark::DoNotOptimize(OverviewStats::everythingAsText(m.archive().messages, m.archive()));
}
BENCHMARK(BM_CopyEverythingAsText)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CopyEverythingOntoTheClipboard(benchmark::State& state) {
    ConversationModel& m = model();
    const QString text = OverviewStats::everythingAsText(m.archive().messages, m.archive());
    state.counters["characters"] = static_cast<double>(text.size());
    for (auto _ : state) Pasteboard::copyText(text);
}
BENCHMARK(BM_CopyEverythingOntoTheClipboard)->Unit(benchmark::kMillisecond);

}  // namespace
