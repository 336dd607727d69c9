// The places map and packing for the phone: the map's first paint and its
// pan and zoom frames with 2,000 places at 600 x 280 (software painting),
// and packing 500 photos of a 20,000-message conversation with previews only
// and with the full-size files.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <fstream>
#include <random>

#include "BenchSupport.hpp"
#include "conversation/ConversationModel.hpp"
#include "conversation/PhonePack.hpp"
#include "conversation/PlaceMap.hpp"
#include "conversation/PlacesModel.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"

namespace saylark::app {
namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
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

// A 20,000-message conversation with 500 photos, each with a preview of
// about 60 KB and a full-size file of `fullBytes`.
struct Folder {
    std::filesystem::path path_ = PrivateTempDir::makeFolder("bench-places-");
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
};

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
        bench::resetPeakRSS();
        const std::size_t before = bench::peakRSSSinceReset();
        const PhonePack::Pack made = PhonePack::make(rig.archive, {}, rig.dir / "item", fullSize ? &candidates : nullptr);
        PhonePack::write(made, "Bench", rig.dir.path(), {}, PhonePack::writeArchive);
        state.counters["extraMB"] = static_cast<double>(bench::peakRSSSinceReset() - before) / 1e6;
    }
}
void BM_PackPreviewsOnly(benchmark::State& state) { pack(state, false); }
void BM_PackFullSize(benchmark::State& state) { pack(state, true); }
BENCHMARK(BM_PackPreviewsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PackFullSize)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace saylark::app
