// Previews of a conversation with 200 photos of 4000 x 3000 pixels (12 MP
// JPEGs of about 3.4 MB with noise, like camera photos), at the save
// wizard's 720 pixels, and as a yardstick in the same run the stand-alone
// `vipsthumbnail` making the same previews, eight processes at a time.
//
// The photos are made once into the private temporary folder
// "bench/saylark-bench-photos-12mp" and reused by later runs. Making 200
// distinct 12 MP JPEGs takes minutes, so 50 distinct photos are made and the
// other 150 files are hard links to them: every file is still opened,
// decoded and encoded on its own.

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <system_error>

#include "BenchSupport.hpp"
#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "SaylarkCore/platform/VipsRuntime.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 200;
constexpr int kDistinct = 50;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

fs::path photoPath(const fs::path& dir, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%03d.jpg", i);
    return dir / name;
}

// A 12 MP photo-like image: a colour gradient that differs per photo, with
// noise so that the JPEG is as costly to decode as a real one.
bool writePhoto(const fs::path& path, int seed) {
    VipsImage *xy = nullptr, *ramps = nullptr, *rgb = nullptr, *noise = nullptr, *sum = nullptr, *photo = nullptr;
    const double scale[] = {0.05 + 0.001 * seed, 0.07};
    const double offset[] = {20.0 + seed, 40.0};
    bool ok = vips_xyz(&xy, kWidth, kHeight, nullptr) == 0;
    ok = ok && vips_linear(xy, &ramps, scale, offset, 2, nullptr) == 0;  // red along x, green along y
    ok = ok && vips_bandjoin_const1(ramps, &rgb, 120.0 - seed, nullptr) == 0;
    ok = ok && vips_gaussnoise(&noise, kWidth, kHeight, "sigma", 8.0, "mean", 0.0, nullptr) == 0;
    ok = ok && vips_add(rgb, noise, &sum, nullptr) == 0;
    ok = ok && vips_cast_uchar(sum, &photo, nullptr) == 0;  // clamps to 0..255
    ok = ok && vips_jpegsave(photo, path.c_str(), "Q", 88, nullptr) == 0;
    for (VipsImage* image : {xy, ramps, rgb, noise, sum, photo})
        if (image) g_object_unref(image);
    return ok;
}

// The 500 photo files, made on first use.
const fs::path& photoFolder() {
    static const fs::path dir = [] {
        const fs::path folder = saylark::PrivateTempDir::namedFolder("bench") / "saylark-bench-photos-12mp";
        fs::create_directories(folder);
        saylark::VipsRuntime::start();
        for (int i = 0; i < kPhotos; ++i) {
            const fs::path path = photoPath(folder, i);
            if (fs::exists(path)) continue;
            if (i < kDistinct) {
                if (!writePhoto(path, i)) throw std::runtime_error("cannot make " + path.string());
            } else {
                fs::create_hard_link(photoPath(folder, i % kDistinct), path);
            }
        }
        return folder;
    }();
    return dir;
}

saylark::ThreadArchive archiveOfPhotos() {
    saylark::ThreadArchive archive;
    for (int i = 0; i < kPhotos; ++i) {
        saylark::Message message;
        message.id = i;
        saylark::Attachment attachment;
        attachment.kind = saylark::AttachmentKind::image;
        attachment.path = photoPath(photoFolder(), i).string();
        message.attachments.push_back(attachment);
        archive.messages.push_back(message);
    }
    return archive;
}

void BM_Previews200Photos(benchmark::State& state) {
    const saylark::ThreadArchive original = archiveOfPhotos();
    std::size_t made = 0, bytes = 0;
    for (auto _ : state) {
        saylark::ThreadArchive archive = original;
        const auto previews = saylark::PreviewMaker::makePreviews(archive, saylark::PreviewMaker::defaultMaxPixel,
                                                                  saylark::PreviewMaker::defaultLimit);
        made = previews.size();
        bytes = 0;
        for (const auto& [name, jpeg] : previews) bytes += jpeg.size();
        benchmark::DoNotOptimize(made);
    }
    state.counters["previews"] = static_cast<double>(made);
    state.counters["KiB_per_preview"] = made ? static_cast<double>(bytes) / made / 1024 : 0;
    state.counters["s_per_photo"] =
        benchmark::Counter(kPhotos, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_RSS_MiB"] = static_cast<double>(saylark::bench::peakRSS()) / (1024 * 1024);
    std::error_code ec;
    state.counters["MB_per_photo"] = static_cast<double>(fs::file_size(photoPath(photoFolder(), 0), ec)) / 1e6;
}

// The same 200 previews by `vipsthumbnail`, eight processes at a time, one
// photo each, written as JPEG at the same quality without metadata.
void BM_VipsthumbnailEightAtATime(benchmark::State& state) {
    if (std::system("command -v vipsthumbnail >/dev/null 2>&1") != 0) {
        state.SkipWithError("vipsthumbnail is not installed (libvips-tools)");
        return;
    }
    const fs::path folder = photoFolder();
    const fs::path out = folder.parent_path() / "saylark-bench-vipsthumbnail";
    fs::create_directories(out);
    const std::string command = "cd '" + folder.string() +
                                "' && ls photo-*.jpg | xargs -P 8 -n 1 vipsthumbnail --size 720 -o '" + out.string() +
                                "/%s.jpg[Q=72,strip]'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("vipsthumbnail failed");
    state.counters["s_per_photo"] =
        benchmark::Counter(kPhotos, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VipsthumbnailEightAtATime)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Previews200Photos)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_HeicSticker(benchmark::State& state) {
    const fs::path sticker = saylark::bench::fixturesDir() / "real" / "stickers" / "puffy.heic";
    std::error_code ec;
    if (!fs::exists(sticker, ec)) {
        state.SkipWithError("fixture real/stickers/puffy.heic is absent");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(saylark::PreviewMaker::thumbnail(sticker.string(), 720));
}
BENCHMARK(BM_HeicSticker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
