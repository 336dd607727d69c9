// The places map, the photos grid and packing for the phone: the map's
// first paint and its pan and zoom frames with 2,000 places at 600 x 280
// (software painting); the photos grid of 5,000 photos in a 980 x 680 window
// (software renderer): its first frame and the time until every visible cell
// shows its thumbnail, the frames of a flick from top to bottom and the
// thumbnail cache after it; and packing 500 photos of a 20,000-message
// conversation with previews only and with the full-size files.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

#include "BenchSupport.hpp"
#include "bench/PhotosWindow.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/PhonePack.hpp"
#include "conversation/PlaceMap.hpp"
#include "conversation/PlacesModel.hpp"
#include "shell/AppSetup.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"

Q_IMPORT_QML_PLUGIN(SaylarkPlugin)

namespace saylark::app {
namespace {

using Clock = std::chrono::steady_clock;

// Never destroyed: an application destroyed among the static destructors
// runs Qt's exit routines after Qt's own statics are gone, and crashes.
QGuiApplication& application() {
    static QGuiApplication* app = [] {
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("QT_QUICK_BACKEND", "software", 1);
        auto* made = new QGuiApplication(argc, argv);
        configureApplication();
        return made;
    }();
    return *app;
}

std::unique_ptr<ConversationModel> placesConversation(int places) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(-60, 70), lon(-180, 180);
    ThreadArchive archive;
    archive.title = "Places";
    for (int i = 0; i < places; ++i) {
        Message m;
        m.id = i;
        m.date = Date{700000000.0 + i * 600.0};
        Place p;
        p.latitude = lat(random);
        p.longitude = lon(random);
        p.source = i % 3 == 0 ? Place::Source::photo : Place::Source::sharedLocation;
        m.place = p;
        archive.messages.push_back(m);
    }
    return std::make_unique<ConversationModel>(std::move(archive), LibraryItem{}, "/tmp");
}

struct MapRig {
    std::unique_ptr<ConversationModel> conversation = placesConversation(2000);
    PlacesModel places;
    PlaceMap map;
    QImage frame{600, 280, QImage::Format_ARGB32_Premultiplied};
    MapRig() {
        places.setConversation(conversation.get());
        map.setWidth(600);
        map.setHeight(280);
        map.setPlaces(&places);
    }
    void paint() {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        map.paint(&painter);
    }
};

void BM_MapFirstPaint(benchmark::State& state) {
    application();
    for (auto _ : state) {
        MapRig rig;
        rig.paint();
        benchmark::DoNotOptimize(rig.frame.constBits());
    }
}
BENCHMARK(BM_MapFirstPaint)->Unit(benchmark::kMillisecond);

void BM_MapPanAndZoomFrame(benchmark::State& state) {
    application();
    MapRig rig;
    rig.paint();
    int step = 0;
    for (auto _ : state) {
        if (step % 2 == 0) rig.map.zoomAt(step % 4 == 0 ? 1.3 : 1 / 1.3, 300, 140);
        else rig.map.resetView();
        rig.paint();
        ++step;
    }
}
BENCHMARK(BM_MapPanAndZoomFrame)->Unit(benchmark::kMillisecond);

// A folder of this run below the private temporary folder, removed at the end.
struct Folder {
    std::filesystem::path path_ = PrivateTempDir::makeFolder("bench-places-");
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
};

// 5,000 photo messages, each with a stored preview: a 480 x 360 JPEG of
// about 40 KB, one file under 5,000 names (hard links), so every cell
// decodes a picture of its own while the disk holds one.
struct GridWorld {
    Folder dir;
    ThreadArchive archive;
    GridWorld() {
        application();
        std::filesystem::create_directories(dir / "previews");
        QImage picture(480, 360, QImage::Format_RGB32);
        std::mt19937 random(3);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x / 2 + static_cast<int>(random() % 24), y / 2, 160 + static_cast<int>(random() % 64)));
        const std::filesystem::path first = dir / "previews" / "p0-0.jpg";
        picture.save(QString::fromStdString(first.string()), "JPEG", 85);
        archive.title = "Photos";
        for (int i = 0; i < 5000; ++i) {
            Message m;
            m.id = i;
            m.date = Date{700000000.0 + i * 600.0};
            Attachment a;
            a.kind = AttachmentKind::image;
            a.name = "IMG_" + std::to_string(i) + ".jpg";
            a.preview = "p" + std::to_string(i) + "-0.jpg";
            a.bytes = 2000000;
            if (i > 0) std::filesystem::create_hard_link(first, dir / "previews" / *a.preview);
            m.attachments.push_back(a);
            archive.messages.push_back(m);
        }
    }
    // A model of its own for each window: its thumbnail cache starts empty.
    std::unique_ptr<ConversationModel> model() const {
        return std::make_unique<ConversationModel>(archive, LibraryItem{}, dir.path());
    }
};

GridWorld& gridWorld() {
    static GridWorld world;
    return world;
}

// The photos page in a 980 x 680 window, made and shown.
struct GridWindow : PhotosWindow {
    explicit GridWindow(ConversationModel* model) : PhotosWindow(model, 980, 680) {}
    // Whether every thumbnail inside the window has its picture.
    bool visibleThumbnailsReady() const {
        const QRectF shown(0, 0, window->width(), window->height());
        int visible = 0, ready = 0;
        std::vector<QQuickItem*> items{grid};
        while (!items.empty()) {
            QQuickItem* item = items.back();
            items.pop_back();
            for (QQuickItem* child : item->childItems()) items.push_back(child);
            if (item->objectName() != QLatin1String("photoThumb") || !item->isVisible()) continue;
            if (!item->mapRectToScene(item->boundingRect()).intersects(shown)) continue;
            ++visible;
            if (item->property("status").toInt() == 1) ++ready;  // Image.Ready
        }
        return visible > 0 && ready == visible;
    }
};

// From making the window to its first frame (the counter first_frame_ms),
// and until every cell in it shows its thumbnail (the time).
void BM_GridOpen(benchmark::State& state) {
    GridWorld& world = gridWorld();
    double firstFrames = 0;
    for (auto _ : state) {
        auto model = world.model();
        const auto start = Clock::now();
        GridWindow window(model.get());
        window.nextFrame();
        firstFrames += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        while (!window.visibleThumbnailsReady() && Clock::now() - start < std::chrono::seconds(10)) window.nextFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["first_frame_ms"] = firstFrames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GridOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A flick from top to bottom, 160 px a frame (about 10,000 px/s at 60 frames
// a second); the counters give the median and 95th percentile frame and the
// thumbnail cache once the flick is over.
void BM_GridFlick(benchmark::State& state) {
    GridWorld& world = gridWorld();
    auto model = world.model();
    GridWindow window(model.get());
    window.nextFrame();
    std::vector<double> frames;
    for (auto _ : state) {
        window.grid->setProperty("contentY", 0);
        window.nextFrame();
        const double end = window.grid->property("contentHeight").toDouble() - window.grid->height();
        const auto flick = Clock::now();
        for (double y = 160; y < end + 160; y += 160) {
            const auto start = Clock::now();
            window.grid->setProperty("contentY", std::min(y, end));
            window.nextFrame();
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - flick).count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
    state.counters["cache_MB"] = static_cast<double>(model->images()->cachedThumbnailBytes()) / 1e6;
}
BENCHMARK(BM_GridFlick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A 20,000-message conversation with 500 photos, each with a preview of
// about 60 KB and a full-size file of `fullBytes`.
struct PackRig {
    Folder dir;
    ThreadArchive archive;
    explicit PackRig(std::size_t fullBytes) {
        std::filesystem::create_directories(dir / "item" / "previews");
        const std::string preview(60 * 1024, 'p'), full(fullBytes, 'f');
        for (int i = 0; i < 20000; ++i) {
            Message m;
            m.id = i;
            m.text = "message " + std::to_string(i);
            if (i % 40 == 0) {
                Attachment a;
                a.kind = AttachmentKind::image;
                a.name = "IMG_" + std::to_string(i) + ".jpg";
                a.path = (dir / ("IMG_" + std::to_string(i) + ".jpg")).string();
                a.preview = "p" + std::to_string(i) + "-0.jpg";
                a.bytes = static_cast<std::int64_t>(fullBytes);
                std::ofstream(*a.path, std::ios::binary) << full;
                std::ofstream(dir / "item" / "previews" / *a.preview, std::ios::binary) << preview;
                m.attachments.push_back(a);
            }
            archive.messages.push_back(m);
        }
    }
};

void pack(benchmark::State& state, bool fullSize) {
    PackRig rig(2 * 1024 * 1024);
    const auto candidates = PhonePack::fullSizeAttachments(rig.archive);
    for (auto _ : state) {
        const bench::AnonymousPeak memory(bench::AnonymousPeak::Figure::heapInUse);
        const PhonePack::Pack made = PhonePack::make(rig.archive, {}, rig.dir / "item", fullSize ? &candidates : nullptr);
        PhonePack::write(made, "Bench", rig.dir.path(), {}, PhonePack::writeArchive);
        state.counters["extraMB"] = static_cast<double>(memory.growth()) / 1e6;
    }
}
void BM_PackPreviewsOnly(benchmark::State& state) { pack(state, false); }
void BM_PackFullSize(benchmark::State& state) { pack(state, true); }
BENCHMARK(BM_PackPreviewsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PackFullSize)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace saylark::app
