#include "design/BrandImages.hpp"

#include <QPainter>
#include <QUrl>
#include <cairo.h>
#include <algorithm>
#include <cmath>

#include "SaylarkCore/export/Brand.hpp"
#include "SaylarkCore/platform/FileBytes.hpp"

namespace saylark::app {

QImage renderMakerMark(bool dark, int pixelHeight) {
    const auto mark = Brand::mark(dark);
    if (!mark || mark->height() <= 0 || pixelHeight <= 0) return {};
    const int height = std::min(pixelHeight, 2048);
    const int width = std::max(1, static_cast<int>(std::ceil(mark->width() * height / mark->height())));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, width, height,
                                                                   static_cast<int>(image.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    mark->draw(cr, 0, 0, height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return image;
}

// A library photo: a regular file of at most 64 MB, never followed through a
// link nor waited on as a FIFO.
QImage circularPhoto(const QString& path, int side) {
    try {
        const auto bytes = FileBytes::read(path.toStdString(), std::uint64_t(64) << 20, RegularFile::Links::refuse);
        return circularPhoto(QImage::fromData(bytes.data(), static_cast<int>(bytes.size())), side);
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
        const int side = requestedSize.width() > 0 ? requestedSize.width() : 96;
        image = circularPhoto(QUrl::fromPercentEncoding(id.mid(6).toUtf8()), side);
    }
    if (size) *size = image.size();
    return image;
}

}  // namespace saylark::app
