// The places map, the photos grid and packing for the phone: the map's
// first paint, its pan, zoom, turn and tilt frames during a gesture and drawn
// anew, and a gesture's first frame, at world, country and city scale at
// 736 x 280 (software painting); the photos grid of 5,000 photos in a 980 x 680 window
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
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

#include "BenchSupport.hpp"
#include "testsupport/PhotosWindow.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/send/PhonePack.hpp"
#include "conversation/places/PlaceMap.hpp"
#include "conversation/places/PlacesModel.hpp"
#include "design/DisplayPrefs.hpp"
#include "shell/AppSetup.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"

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

struct Spot {
    double latitude, longitude;
    const char* label;
};

std::unique_ptr<ConversationModel> conversationOf(const std::vector<Spot>& spots) {
    ThreadArchive archive;
    archive.title = "Places";
    for (std::size_t i = 0; i < spots.size(); ++i) {
        Message m;
        m.id = static_cast<std::int64_t>(i);
        m.date = Date{700000000.0 + double(i) * 600.0};
        Place p;
        p.latitude = spots[i].latitude;
        p.longitude = spots[i].longitude;
        p.label = spots[i].label;
        p.source = i % 3 == 0 ? Place::Source::photo : Place::Source::sharedLocation;
        m.place = p;
        archive.messages.push_back(m);
    }
    return std::make_unique<ConversationModel>(std::move(archive), LibraryItem{}, "/tmp");
}

std::vector<Spot> randomSpots(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(-60, 70), lon(-180, 180);
    std::vector<Spot> spots;
    for (int i = 0; i < count; ++i) spots.push_back({lat(random), lon(random), "Somewhere"});
    return spots;
}

// The three scales: 2,000 places over the world, places across Portugal,
// and five places in Lisbon (one city's places, the common case).
std::vector<Spot> sceneSpots(int scene) {
    switch (scene) {
    case 0: return randomSpots(2000);
    case 3:
        return {{40.71, -74.0, "New York"},     {-23.55, -46.63, "São Paulo"}, {51.51, -0.13, "London"},
                {38.72, -9.14, "Lisboa"},       {35.68, 139.69, "Tokyo"},      {-33.87, 151.21, "Sydney"},
                {19.43, -99.13, "Mexico City"}, {-1.29, 36.82, "Nairobi"},     {28.61, 77.21, "Delhi"},
                {64.15, -21.94, "Reykjavík"}};
    case 1:
        return {{41.15, -8.61, "Porto"}, {38.72, -9.14, "Lisboa"}, {37.02, -7.93, "Faro"}, {40.21, -8.43, "Coimbra"}};
    default:
        return {{38.7110, -9.1366, "Baixa"},
                {38.6970, -9.2060, "Belém"},
                {38.7139, -9.1300, "Alfama"},
                {38.7680, -9.0940, "Parque das Nações"},
                {38.6790, -9.1570, "Almada"}};
    }
}
const char* const sceneNames[] = {"world", "country", "city"};

// The map as the places page shows it in a 980 x 680 window.
constexpr int mapWidth = 736, mapHeight = 280;

struct MapRig {
    std::unique_ptr<ConversationModel> conversation;
    PlacesModel places;
    PlaceMap map;
    QImage frame{mapWidth, mapHeight, QImage::Format_ARGB32_Premultiplied};
    explicit MapRig(int scene) : conversation(conversationOf(sceneSpots(scene))) {
        places.setConversation(conversation.get());
        map.setWidth(mapWidth);
        map.setHeight(mapHeight);
        map.setPlaces(&places);
    }
    void paint() {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        map.paint(&painter);
    }
};

// From a new map to its first frame at each scale (the geography file is
// mapped once per process; the tiles are decoded anew by every map).
void BM_MapFirstPaint(benchmark::State& state) {
    application();
    for (auto _ : state) {
        MapRig rig(int(state.range(0)));
        rig.paint();
        benchmark::DoNotOptimize(rig.frame.constBits());
    }
    state.SetLabel(sceneNames[state.range(0)]);
}
BENCHMARK(BM_MapFirstPaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The camera of frame `step` of a pan, a zoom, a turn or a tilt (`motion`:
// 0 to 3) from `start`, back and forth.
MapCamera motionStep(const MapCamera& start, int motion, int step) {
    const double sign = step % 2 == 0 ? 1 : -1;
    switch (motion) {
    case 0: return start.dragged(368, 140, 368 + sign * 40, 140 + sign * 25, mapWidth, mapHeight);
    case 1: return start.zoomed(sign > 0 ? 1.15 : 1 / 1.15, 368, 140, mapWidth, mapHeight);
    case 2: return start.rotated(sign * 7, mapWidth, mapHeight);
    default: return start.pitched(sign * 5, mapWidth, mapHeight);
    }
}

// The scale's first framing, tilted 45° for the tilting motion.
MapCamera motionStart(MapRig& rig, int motion) {
    if (motion == 3) rig.map.showCamera(rig.map.camera().pitched(45, mapWidth, mapHeight));
    rig.paint();
    return rig.map.camera();
}

void labelMotion(benchmark::State& state, const MapRig& rig) {
    static const char* const motions[] = {"pan", "zoom", "rotate", "pitch"};
    state.SetLabel(std::string(sceneNames[state.range(0)]) + " " + motions[state.range(1)]);
    state.counters["file_MB"] = double(MapGeography::bundled().sizeOnDisk()) / 1e6;
    state.counters["tiles_MB"] = double(rig.map.geography().cachedBytes()) / 1e6;
    state.counters["detail"] = rig.map.geography().lastDetail();
    state.counters["picture_MB"] = double(rig.map.pictureBytes()) / 1e6;
    state.counters["from_picture"] = rig.map.drewFromPicture() ? 1 : 0;
}

// One frame of a gesture (range 1: a pan, a zoom, a turn or a tilt, 0 to 3)
// at each scale, the gesture already under way; the tilted frames start from
// a view tilted 45°. Reports the geography file's size, the decoded tiles'
// memory and the gesture's picture, if one serves the scale.
void BM_MapFrame(benchmark::State& state) {
    application();
    MapRig rig(int(state.range(0)));
    const int motion = int(state.range(1));
    const MapCamera start = motionStart(rig, motion);
    rig.map.showCamera(motionStep(start, motion, 1), true);
    rig.paint();
    int step = 0;
    for (auto _ : state) {
        rig.map.showCamera(motionStep(start, motion, step++), true);
        rig.paint();
    }
    labelMotion(state, rig);
}
BENCHMARK(BM_MapFrame)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// The first frame of a gesture on a new map, before its picture was made
// after the first frame: at world scale it draws the picture.
void BM_MapGestureStart(benchmark::State& state) {
    application();
    std::unique_ptr<MapRig> rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig = std::make_unique<MapRig>(int(state.range(0)));
        const MapCamera start = motionStart(*rig, int(state.range(1)));
        state.ResumeTiming();
        rig->map.showCamera(motionStep(start, int(state.range(1)), 0), true);
        rig->paint();
    }
    labelMotion(state, *rig);
}
BENCHMARK(BM_MapGestureStart)->ArgsProduct({{0}, {0, 3}})->Unit(benchmark::kMillisecond);

// A view drawn anew after a change (a step of the keys, the end of a gesture),
// the same motions.
void BM_MapStillFrame(benchmark::State& state) {
    application();
    MapRig rig(int(state.range(0)));
    const int motion = int(state.range(1));
    const MapCamera start = motionStart(rig, motion);
    int step = 0;
    for (auto _ : state) {
        rig.map.showCamera(motionStep(start, motion, step++));
        rig.paint();
    }
    labelMotion(state, rig);
}
BENCHMARK(BM_MapStillFrame)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// With SAYLARK_MAP_SHOTS=DIR (and XDG_CONFIG_HOME pointing at a scratch
// folder: the theme and text size are stored preferences), one more run
// saves each scale's first framing, Paris, Lisbon turned and tilted, and the
// world turned and tilted during a gesture and drawn anew, light and dark at
// the largest text step, as PNGs in DIR for looking at.
void saveMapShots(benchmark::State& state) {
    application();
    const std::filesystem::path dir = std::getenv("SAYLARK_MAP_SHOTS");
    std::filesystem::create_directories(dir);
    auto* prefs = DisplayPrefs::instance();
    for (int i = 0; i < 8; ++i) prefs->larger();
    for (auto _ : state) {
        for (const char* theme : {"light", "dark"}) {
            const auto save = [&](MapRig& rig, const std::string& name) {
                rig.paint();
                rig.frame.save(QString::fromStdString((dir / (name + "-" + theme + ".png")).string()));
            };
            for (int scene = 1; scene < 4; ++scene) {
                MapRig rig(scene);
                save(rig, scene == 3 ? "world" : sceneNames[scene]);
                if (scene == 3) {
                    // A frame of a gesture, drawn from its picture.
                    const MapCamera world = rig.map.camera();
                    rig.map.showCamera(world.rotated(30, mapWidth, mapHeight).pitched(45, mapWidth, mapHeight), true);
                    save(rig, "world-gesture-rotated-pitched");
                    rig.map.showCamera(rig.map.camera());
                    save(rig, "world-rotated-pitched");
                }
                if (scene != 2) continue;
                rig.map.showCamera(rig.map.camera().rotated(35, mapWidth, mapHeight));
                save(rig, "city-rotated");
                rig.map.showCamera(rig.map.camera().pitched(55, mapWidth, mapHeight));
                save(rig, "city-rotated-pitched");
                rig.map.showCamera(rig.map.camera().zoomed(1 / 8.0, 368, 140, mapWidth, mapHeight));
                save(rig, "region-rotated-pitched");
            }
            MapRig paris(2);
            paris.conversation = conversationOf({{48.8566, 2.3522, "Paris"}});
            paris.places.setConversation(paris.conversation.get());
            save(paris, "paris");
            prefs->toggleTheme();
        }
    }
}
const bool mapShotsRegistered = std::getenv("SAYLARK_MAP_SHOTS") != nullptr &&
                                benchmark::RegisterBenchmark("MapShots", saveMapShots)->Iterations(1) != nullptr;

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
                picture.setPixel(
                    x, y, qRgb(x / 2 + static_cast<int>(random() % 24), y / 2, 160 + static_cast<int>(random() % 64)));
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
        const PhonePack::Pack made =
            PhonePack::make(rig.archive, {}, rig.dir / "item", fullSize ? &candidates : nullptr);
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
