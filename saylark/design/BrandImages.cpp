#include "design/BrandImages.hpp"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/export/MarkPicture.hpp"
#include "SaylarkCore/platform/FileBytes.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"

namespace saylark::app {

namespace {

// The picture the build made of the mark at this height, or a null image.
QImage madeMarkPicture(bool dark, int height) {
    const auto file = ResourcePaths::brandAssets() / Brand::markPictureFileName(dark, height);
    QImageReader reader(QString::fromStdString(file.string()), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The mark drawn from its PDF by the part "pdf"; a null image without it.
QImage drawnMarkPicture(bool dark, int height) {
    try {
        const auto picture = Brand::markPicture(dark, height);
        if (!picture) return {};
        return QImage(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                      picture->width * 4, QImage::Format_ARGB32_Premultiplied)
            .copy();
    } catch (const SaylarkError&) {
        return {};
    }
}

// The format of a library photo by its bytes' signature: the formats the
// photos of people come in. Null for any other bytes, which are then no
// photo: asking every image plugin of the system in turn would load each.
const char* photoFormat(const std::vector<std::uint8_t>& bytes) {
    struct Signature {
        std::string_view start;
        const char* format;
    };
    static constexpr Signature kSignatures[] = {
        {"\xFF\xD8\xFF", "jpeg"}, {"\x89PNG\r\n\x1A\n", "png"}, {"GIF8", "gif"}, {"BM", "bmp"}};
    for (const Signature& signature : kSignatures) {
        if (bytes.size() >= signature.start.size() &&
            std::equal(signature.start.begin(), signature.start.end(), bytes.begin(),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
            return signature.format;
    }
    return nullptr;
}

// The photo in `bytes`, decoded as the format its signature names, its
// shorter edge no longer than `side` but not shorter either (unless the photo
// is smaller): a JPEG decoder then leaves out the detail the circle cannot
// show, instead of decoding every pixel of the camera's picture.
QImage decodePhoto(const std::vector<std::uint8_t>& bytes, int side) {
    const char* format = photoFormat(bytes);
    if (!format) return {};
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize full = reader.size();
    const int edge = std::min(full.width(), full.height());
    if (side > 0 && edge > side) {
        const double scale = double(side) / edge;
        reader.setScaledSize(QSize(std::max(side, int(std::ceil(full.width() * scale))),
                                   std::max(side, int(std::ceil(full.height() * scale)))));
    }
    return reader.read();
}

}  // namespace

QImage renderMakerMark(bool dark, int pixelHeight) {
    if (pixelHeight <= 0) return {};
    const int height = std::min(pixelHeight, Brand::kMaxMarkPictureHeight);
    QImage made = madeMarkPicture(dark, height);
    return made.isNull() ? drawnMarkPicture(dark, height) : made;
}

// A library photo: a regular file of at most 64 MB, never followed through a
// link nor waited on as a FIFO.
QImage circularPhoto(const QString& path, int side) {
    try {
        const auto bytes = FileBytes::read(path.toStdString(), std::uint64_t(64) << 20, RegularFile::Links::refuse);
        return circularPhoto(decodePhoto(bytes, side), side);
    } catch (const FileBytes::Failure&) {
        return circularPhoto(QImage(), side);
    }
}

QImage circularPhoto(const QImage& source, int side) {
    if (source.isNull() || side <= 0) return {};
    const int edge = std::min(source.width(), source.height());
    const QImage square = source.copy((source.width() - edge) / 2, (source.height() - edge) / 2, edge, edge)
                              .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(square));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, side, side);
    return out;
}

QImage avatarPicture(const QImage& source, const QSize& requested) {
    return circularPhoto(source, requested.width() > 0 ? std::min(requested.width(), 1024) : 256);
}

QImage BrandImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    if (id.startsWith(QLatin1String("makerMark"))) {
        const int height = requestedSize.height() > 0 ? requestedSize.height() : 96;
        image = renderMakerMark(id.endsWith(QLatin1String("/dark")), height);
    } else if (id.startsWith(QLatin1String("photo/"))) {
        // "photo/<version>/<percent-encoded path>": the version only tells
        // the image cache an edited photo from the one it holds.
        const int side = requestedSize.width() > 0 ? requestedSize.width() : 96;
        const QString versioned = id.mid(6);
        const qsizetype slash = versioned.indexOf(QLatin1Char('/'));
        if (slash > 0) image = circularPhoto(QUrl::fromPercentEncoding(versioned.mid(slash + 1).toUtf8()), side);
    }
    if (size) *size = image.size();
    return image;
}

}  // namespace saylark::app
