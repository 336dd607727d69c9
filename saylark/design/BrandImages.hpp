#pragma once
// The image resource "makerMark" for QML: "image://brand/makerMark/light" and
// ".../dark" are the core's logo mark for a light or a dark background at the
// requested height: the picture the build made at that height, else the mark
// PDF drawn by the part "pdf" (an empty image when the mark is missing);
// "image://brand/photo/<version>/<percent-encoded path>" is a photo file cut
// to a circle (an error when the file is missing or not an image), the
// version a text that changes with the file. Asked on any thread.
#include <QQuickImageProvider>

namespace saylark::app {

class BrandImageProvider : public QQuickImageProvider {
public:
    BrandImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// The mark `pixelHeight` pixels high (at most 2048); a null image without the
// mark. Any thread.
QImage renderMakerMark(bool dark, int pixelHeight);
// The centre square of the photo file, `side` pixels, inside a circle.
QImage circularPhoto(const QString& path, int side);
// The same of an image in memory.
QImage circularPhoto(const QImage& source, int side);
// A person's picture as every avatar shows it: circularPhoto at the
// requested width (256 pixels when none is asked for, at most 1024).
QImage avatarPicture(const QImage& source, const QSize& requested);

}  // namespace saylark::app
