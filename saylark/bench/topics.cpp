// The topic and session pages and the export sheet over a 100,000-message
// conversation, offscreen with the software renderer: the Topics tab to its
// first frame and a mode switch to the next frame; a topic of 5,000 sessions
// and 50,000 messages (its model, its page's first frame, its copy text); a
// session page of 10,000 messages with the focus half-way, to the frame that
// shows the focused row centred; and exports of all 100,000 messages from the
// sheet (CSV and text, PDF reported): how long startExport() holds the main
// thread, the longest stall a 4 ms timer sees from Make until the save button
// shows and during the save's copy, and the time to the made file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "conversation/ConversationModel.hpp"
#include "conversation/ExportRequest.hpp"
#include "conversation/export/ExportSheetModel.hpp"
#include "conversation/Routes.hpp"
#include "reading/topics/TopicDetailModel.hpp"
#include "reading/topics/TopicListModel.hpp"
#include "shell/AppSetup.hpp"
#include "bench/RunUntil.hpp"
#include "bench/StallWatch.hpp"
#include "support/ArchiveSamples.hpp"

namespace {

using namespace saylark;
using namespace saylark::app;

constexpr std::int64_t kMessages = 100'000;
constexpr std::int64_t kLongSession = 10'000;  // session 0
constexpr std::int64_t kShortSession = 10;     // every later session
constexpr double kDay = 86400.0;
constexpr qint64 kTwoMinutes = 120'000;

// The sample's messages over ten years, cut into one session of 10,000
// messages, then sessions of 10; the first topic holds every other short
// session: 5,000 sessions, 50,000 messages.
ThreadArchive benchArchive() {
    ThreadArchive archive = test::sampleArchive(7, {.messages = std::size_t(kMessages), .group = false});
    const double first = archive.messages.front().date.secondsSinceReferenceDate;
    archive.sessions.clear();
    auto addSession = [&](std::int64_t from, std::int64_t to) {
        Session s;
        s.id = std::int64_t(archive.sessions.size());
        s.first = from;
        s.last = to;
        for (std::int64_t i = from; i <= to; ++i) {
            Message& m = archive.messages[std::size_t(i)];
            m.date = Date{first + double(i) * 3650.0 * kDay / double(kMessages)};
            m.session = s.id;
        }
        s.start = archive.messages[std::size_t(from)].date;
        s.end = archive.messages[std::size_t(to)].date;
        s.headline = from + 1;
        archive.sessions.push_back(s);
    };
    addSession(0, kLongSession - 1);
    for (std::int64_t from = kLongSession; from < kMessages; from += kShortSession)
        addSession(from, from + kShortSession - 1);

    Topic big = archive.topics.empty() ? Topic{} : archive.topics.front();
    big.id = 0;
    big.title = "Plans and trips";
    big.isEveryday = false;
    big.sessions.clear();
    // Every other short session, then the rest from the start, up to 5,000.
    const auto sessions = std::int64_t(archive.sessions.size());
    for (std::int64_t s = 1; s < sessions && big.sessions.size() < 5000; s += 2) big.sessions.push_back(s);
    for (std::int64_t s = 2; s < sessions && big.sessions.size() < 5000; s += 2) big.sessions.push_back(s);
    std::sort(big.sessions.begin(), big.sessions.end());
    big.messageCount = std::int64_t(big.sessions.size()) * kShortSession;
    big.start = archive.sessions[std::size_t(big.sessions.front())].start;
    big.end = archive.sessions[std::size_t(big.sessions.back())].start;
    // The other topics and the areas keep only sessions that still exist.
    const auto gone = [&](std::int64_t s) { return s < 0 || s >= std::int64_t(archive.sessions.size()); };
    for (Topic& t : archive.topics) {
        std::erase_if(t.sessions, gone);
        ++t.id;
    }
    for (Topic& t : archive.categories) std::erase_if(t.sessions, gone);
    archive.topics.insert(archive.topics.begin(), big);
    archive.report.messages = kMessages;
    return archive;
}

struct World {
    World() {
        static int argc = 1;
        static char name[] = "bench_app_topics";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Saved copies are revealed: by a do-nothing xdg-open, with no session bus.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile stub(bin + QStringLiteral("/xdg-open"));
        if (stub.open(QIODevice::WriteOnly)) stub.write("#!/bin/sh\nexit 0\n");
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        app = std::make_unique<QGuiApplication>(argc, argv);
        configureApplication();
        // The pages need no library: they are given their conversation.
        ThreadArchive archive = benchArchive();
        LibraryItem item;
        item.id = archive.id;
        item.title = QString::fromStdString(archive.title);
        item.messageCount = std::int64_t(archive.messages.size());
        model =
            std::make_unique<ConversationModel>(std::move(archive), item, dir.filePath("conversation").toStdString());
    }
    QTemporaryDir dir;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<ConversationModel> model;
};

World& world() {
    static World w;
    return w;
}

// Runs the loop until the window's next frame is on screen (2 s at most).
void nextFrame(QQuickWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
}

// One window and engine for every page, as in the app, where a tab or page
// is made in a running window: the content area beside the sidebar at the
// smallest window.
struct Stage {
    Stage() {
        addAppImportPath(engine);
        addImageProviders(engine);
        window.resize(680, 584);
        window.show();
        nextFrame(window);
    }
    QQmlEngine engine;
    QQuickWindow window;
};

Stage& stage() {
    static Stage s;
    return s;
}

// A page of the app's QML (its path under qrc:/Saylark/) over the
// conversation, made in the stage's window.
struct Page {
    Page(const char* source, QVariantMap properties) {
        world();
        Stage& s = stage();
        QQmlComponent component(&s.engine, QUrl(QStringLiteral("qrc:/Saylark/") + QLatin1String(source)));
        properties.insert(QStringLiteral("conversation"), QVariant::fromValue(world().model.get()));
        item.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!item) qFatal("%s", qPrintable(component.errorString()));
        item->setSize(QSizeF(s.window.width(), s.window.height()));
        item->setParentItem(s.window.contentItem());
    }
    void show() { nextFrame(stage().window); }
    QQuickItem* root() const { return item.get(); }
    std::unique_ptr<QQuickItem> item;
};

void BM_TopicsTabFirstFrame(benchmark::State& state) {
    world();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Page page("Reading/topics/TopicsView.qml", {});
        page.show();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_TopicsTabFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_TopicsModeSwitch(benchmark::State& state) {
    Page page("Reading/topics/TopicsView.qml", {});
    page.show();
    auto* topics = page.root()->findChild<TopicListModel*>();
    if (!topics) return state.SkipWithError("no topic list");
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        topics->setMode(topics->mode() == TopicListModel::General ? TopicListModel::Discussed : TopicListModel::General);
        page.show();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_TopicsModeSwitch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

const Topic& bigTopic() { return world().model->archive().topics.front(); }

void BM_BigTopicModel(benchmark::State& state) {
    for (auto _ : state) {
        TopicDetailModel detail;
        detail.setConversation(world().model.get());
        detail.setTopic(bigTopic());
        benchmark::DoNotOptimize(detail.rowCount());
    }
    TopicDetailModel detail;
    detail.setConversation(world().model.get());
    detail.setTopic(bigTopic());
    state.counters["sessions"] = double(detail.rowCount());
    state.counters["messages"] = double(detail.messageIds().size());
}
BENCHMARK(BM_BigTopicModel)->Unit(benchmark::kMillisecond);

void BM_BigTopicFirstFrame(benchmark::State& state) {
    world();
    const QVariant route = QVariant::fromValue(TopicRoute{bigTopic(), false});
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Page page("Reading/topics/TopicDetailView.qml", {{QStringLiteral("route"), route}});
        page.show();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_BigTopicFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_BigTopicCopyText(benchmark::State& state) {
    TopicDetailModel detail;
    detail.setConversation(world().model.get());
    detail.setTopic(bigTopic());
    qsizetype length = 0;
    for (auto _ : state) length = detail.copyText().size();
    state.counters["chars"] = double(length);
}
BENCHMARK(BM_BigTopicCopyText)->Unit(benchmark::kMillisecond);

// Whether the focused row of the session page is made and centred (within
// a row's height, or as far as the list's ends allow).
bool focusCentred(QQuickItem* list, int row) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
    if (!item) return false;
    const double middle = item->y() + item->height() / 2 - list->property("contentY").toDouble();
    return std::abs(middle - list->height() / 2) < std::max(item->height(), 24.0);
}

void BM_LongSessionFocusCentred(benchmark::State& state) {
    world();
    const std::int64_t focus = kLongSession / 2;
    const QVariant route = QVariant::fromValue(SessionRoute{0, focus});
    int frames = 0;
    bool centred = false;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Page page("Reading/topics/SessionView.qml", {{QStringLiteral("route"), route}});
        auto* list = page.root()->findChild<QQuickItem*>(QStringLiteral("sessionMessages"));
        if (!list) return state.SkipWithError("no session list");
        frames = 0;
        do {
            page.show();
            ++frames;
            centred = focusCentred(list, int(focus));
        } while (!centred && frames < 20);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["frames"] = frames;
    if (!centred) state.SkipWithError("the focused row was not centred");
}
BENCHMARK(BM_LongSessionFocusCentred)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The sheet shown over the whole conversation: Make, until Save shows, then
// a save into a new file, until the sheet asks to close.
void BM_ExportFromTheSheet(benchmark::State& state) {
    const auto format = ExportSheetModel::Format(state.range(0));
    world();
    QTemporaryDir saves;
    double startMs = 0, makeStall = 0, saveStall = 0, makeSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        Page page("Conversation/export/ExportSheet.qml",
                  {{QStringLiteral("request"), QVariant::fromValue(ExportRequest::whole(kMessages))}});
        page.show();
        auto* sheet = page.root()->findChild<ExportSheetModel*>();
        if (!sheet) return state.SkipWithError("no sheet");
        sheet->chooseFormat(format);
        bool closed = false;
        QObject::connect(sheet, &ExportSheetModel::closeRequested, [&closed] { closed = true; });

        QElapsedTimer clock;
        clock.start();
        {
            StallWatch watch;
            QElapsedTimer start;
            start.start();
            sheet->startExport();
            startMs = std::max(startMs, double(start.nsecsElapsed()) / 1e6);
            runUntil([&] { return !sheet->working(); }, kTwoMinutes);
            makeSeconds = double(clock.nsecsElapsed()) / 1e9;
            page.show();  // the save button on screen
            makeStall = std::max(makeStall, watch.longestMs());
        }
        if (!sheet->made())
            return state.SkipWithError(sheet->working() ? "no file after two minutes" : "the export failed");
        state.SetIterationTime(makeSeconds);
        {
            StallWatch watch;
            const QString target = saves.filePath(QStringLiteral("copy-%1").arg(++round));
            sheet->saveTo(QUrl::fromLocalFile(target));
            runUntil([&] { return closed; }, kTwoMinutes);
            saveStall = std::max(saveStall, watch.longestMs());
        }
    }
    state.counters["start_export_ms"] = startMs;
    state.counters["make_stall_ms"] = makeStall;
    state.counters["save_stall_ms"] = saveStall;
}
BENCHMARK(BM_ExportFromTheSheet)
    ->ArgName("format")
    ->Arg(ExportSheetModel::Csv)
    ->Arg(ExportSheetModel::Text)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
// A PDF of 100,000 messages takes about a minute: reported once.
BENCHMARK(BM_ExportFromTheSheet)
    ->ArgName("format")
    ->Arg(ExportSheetModel::Pdf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
