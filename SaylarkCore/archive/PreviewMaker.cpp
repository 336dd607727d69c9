// Photo previews: the candidates of an archive, and their JPEGs made on all
// processors and recorded in candidate order.

#include "SaylarkCore/archive/PreviewMaker.hpp"

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>

#include "SaylarkCore/platform/ImageDecoder.hpp"

namespace saylark::PreviewMaker {

std::vector<Position> candidates(const ThreadArchive& archive) {
    std::vector<Position> out;
    for (std::size_t m = 0; m < archive.messages.size(); ++m) {
        const auto& attachments = archive.messages[m].attachments;
        for (std::size_t a = 0; a < attachments.size(); ++a) {
            const Attachment& att = attachments[a];
            const bool photo = att.kind == AttachmentKind::image || att.kind == AttachmentKind::sticker;
            if (photo && !att.missing && att.path.has_value()) out.push_back({m, a});
        }
    }
    return out;
}

std::optional<Bytes> thumbnail(const std::string& path, int maxPixel) {
    std::optional<ImageDecoder::Image> image =
        ImageDecoder::fromFile(path, maxPixel, ImageDecoder::Alpha::flattenOnWhite, ImageDecoder::Work::callingThread);
    if (!image) return std::nullopt;
    return image->jpeg(jpegQuality);
}

namespace {

// One preview made by a worker, handed on in candidate order.
struct Made {
    std::size_t index = 0;
    std::optional<Bytes> jpeg;
};

}  // namespace

Previews makePreviews(ThreadArchive& archive, int maxPixel, int limit, const Progress& progress) {
    Previews previews;
    const std::vector<Position> all = candidates(archive);
    const std::size_t tried = std::min(all.size(), static_cast<std::size_t>(std::max(limit, 0)));
    const double denominator = static_cast<double>(std::max<std::size_t>(all.size(), 1));
    // The workers read only these copies; the archive is written in order
    // by one filter at a time.
    std::vector<std::string> paths(tried);
    for (std::size_t i = 0; i < tried; ++i)
        paths[i] = *archive.messages[all[i].message].attachments[all[i].attachment].path;

    std::size_t next = 0;
    const auto issue = [&](tbb::flow_control& control) -> std::size_t {
        if (next == tried) control.stop();
        return next < tried ? next++ : 0;
    };
    const auto make = [&](std::size_t i) { return Made{i, thumbnail(paths[i], maxPixel)}; };
    const auto keep = [&](Made made) {
        if (progress && made.index % 50 == 0) progress(static_cast<double>(made.index) / denominator);
        if (!made.jpeg) return;
        const Position at = all[made.index];
        Message& message = archive.messages[at.message];
        std::string name = "p" + std::to_string(message.id) + "-" + std::to_string(at.attachment) + ".jpg";
        previews[name] = std::move(*made.jpeg);
        message.attachments[at.attachment].preview = std::move(name);
    };
    // A few photos in flight per worker keep every core busy while the
    // finished ones wait for their turn.
    const std::size_t inFlight = 2 * static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
    tbb::parallel_pipeline(inFlight, tbb::make_filter<void, std::size_t>(tbb::filter_mode::serial_in_order, issue) &
                                         tbb::make_filter<std::size_t, Made>(tbb::filter_mode::parallel, make) &
                                         tbb::make_filter<Made, void>(tbb::filter_mode::serial_in_order, keep));
    if (progress) progress(1.0);
    return previews;
}

}  // namespace saylark::PreviewMaker
