#include "SaylarkCore/archive/PreviewMaker.hpp"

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
    std::optional<ImageDecoder::Image> image = ImageDecoder::fromFile(path, maxPixel, ImageDecoder::Alpha::flattenOnWhite);
    if (!image) return std::nullopt;
    return image->jpeg(jpegQuality);
}

Previews makePreviews(ThreadArchive& archive, int maxPixel, int limit, const Progress& progress) {
    Previews previews;
    const std::vector<Position> all = candidates(archive);
    const std::size_t tried = std::min(all.size(), static_cast<std::size_t>(std::max(limit, 0)));
    const double denominator = static_cast<double>(std::max<std::size_t>(all.size(), 1));
    for (std::size_t i = 0; i < tried; ++i) {
        if (progress && i % 50 == 0) progress(static_cast<double>(i) / denominator);
        Message& message = archive.messages[all[i].message];
        Attachment& attachment = message.attachments[all[i].attachment];
        std::optional<Bytes> jpeg = thumbnail(*attachment.path, maxPixel);
        if (!jpeg) continue;
        std::string name = "p" + std::to_string(message.id) + "-" + std::to_string(all[i].attachment) + ".jpg";
        previews[name] = std::move(*jpeg);
        attachment.preview = std::move(name);
    }
    if (progress) progress(1.0);
    return previews;
}

}  // namespace saylark::PreviewMaker
