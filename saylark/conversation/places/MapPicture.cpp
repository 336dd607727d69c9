#include "conversation/places/MapPicture.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace saylark::app {

namespace {

// How far a view's scale may stray from the picture's before it is drawn anew:
// closer, its pixels would show; farther, its lines would shimmer.
constexpr double mostMagnified = 1.5;
constexpr double mostReduced = 1 / 1.5;

// The device pixels the whole world takes across in this view.
double worldPixels(const MapCamera& camera, QSizeF size, double ratio) { return size.width() * ratio / camera.span; }

// a and b mixed, b by t / 256, for two opaque or premultiplied colours.
inline QRgb mix(QRgb a, QRgb b, std::uint32_t t) {
    const std::uint32_t s = 256 - t;
    const std::uint32_t redBlue = (((a & 0xff00ffu) * s + (b & 0xff00ffu) * t) >> 8) & 0xff00ffu;
    const std::uint32_t alphaGreen = (((a >> 8) & 0xff00ffu) * s + ((b >> 8) & 0xff00ffu) * t) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

// A premultiplied colour scaled by `cover` (0 ... 1).
inline QRgb faded(QRgb colour, double cover) {
    const auto t = static_cast<std::uint32_t>(std::lround(std::clamp(cover, 0.0, 1.0) * 256));
    return mix(0, colour, t);
}

}  // namespace

bool MapPicture::serves(const MapCamera& camera, QSizeF size, double ratio) {
    return size.width() > 0 && size.height() > 0 && worldPixels(camera, size, ratio) <= largestSide;
}

bool MapPicture::fits(const MapCamera& camera, QSizeF size, double ratio, bool dark) const {
    if (empty() || dark != dark_ || size.isEmpty()) return false;
    const double scale = worldPixels(camera, size, ratio) / picture_.width();
    return scale >= mostReduced && scale <= mostMagnified;
}

void MapPicture::make(const MapCamera& camera, QSizeF size, double ratio, bool dark, const Draw& draw) {
    const int side = std::max(1, int(std::lround(worldPixels(camera, size, ratio))));
    picture_ = QImage(side, side, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::black);
    dark_ = dark;
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(&painter, MapCamera{}, QSizeF(side / ratio, side / ratio));
}

void MapPicture::drop() {
    picture_ = QImage();
    frame_ = QImage();
}

const QImage& MapPicture::frame(const MapCamera& camera, QSizeF size, double ratio, double radius, QColor beyond) {
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (frame_.size() != pixels || frame_.devicePixelRatio() != ratio) {
        frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        frame_.setDevicePixelRatio(ratio);
    }
    const QRgb ground = qPremultiply(beyond.rgba());
    for (int row = 0; row < pixels.height(); ++row) warpRow(row, camera, size, ratio, ground);
    roundCorners(radius, ratio);
    return frame_;
}

// One row of the frame. The view point (sx, sy), from the view's centre with
// y up, lies on the map plane at a = sx k, b = −w, where w = sy f / (f cos t −
// sy sin t) and k = 1 + w sin t / f: along a row only a changes, in step
// with sx; turned back by the rotation and scaled to the picture's pixels.
void MapPicture::warpRow(int row, const MapCamera& camera, QSizeF size, double ratio, QRgb beyond) {
    constexpr double degree = std::numbers::pi / 180.0;
    auto* out = reinterpret_cast<QRgb*>(frame_.scanLine(row));
    const int columns = frame_.width();
    const double f = MapCamera::focalLength(size.height()), tilt = camera.pitch * degree,
                 turn = camera.rotation * degree;
    const double sy = size.height() / 2 - (row + 0.5) / ratio;
    const double denominator = f * std::cos(tilt) - sy * std::sin(tilt);
    if (denominator <= f * 1e-6) {
        std::fill(out, out + columns, beyond);
        return;
    }
    const double w = sy * f / denominator, k = 1 + w * std::sin(tilt) / f;
    const int side = picture_.width();
    const double texels = side * camera.span / size.width();  // picture pixels per view pixel, flat
    // Picture coordinates at the row's first pixel centre, and their step a
    // pixel, in pixels of the picture with 16 bits of fraction.
    const double sx = 0.5 / ratio - size.width() / 2;
    double gx = camera.centerX * side + texels * (sx * k * std::cos(turn) - w * std::sin(turn)) - 0.5;
    const double gy = camera.centerY * side + texels * (-sx * k * std::sin(turn) - w * std::cos(turn)) - 0.5;
    gx -= std::floor(gx / side) * side;
    constexpr double one = 65536;
    const auto fixed = [](double v) { return static_cast<std::int64_t>(std::floor(v * one)); };
    std::int64_t x = fixed(gx), y = fixed(gy);
    const std::int64_t stepX = fixed(texels * k * std::cos(turn) / ratio),
                       stepY = fixed(-texels * k * std::sin(turn) / ratio);
    const std::int64_t width = std::int64_t(side) << 16, lastRow = std::int64_t(side - 1) << 16, half = 1 << 15;
    const auto* pixels = reinterpret_cast<const QRgb*>(picture_.constBits());
    const qsizetype stride = picture_.bytesPerLine() / 4;
    for (int column = 0; column < columns; ++column, x += stepX, y += stepY) {
        if (x >= width) x -= width;
        if (x < 0) x += width;
        if (y < -half || y > lastRow + half) {
            out[column] = beyond;
            continue;
        }
        const std::int64_t yc = std::clamp<std::int64_t>(y, 0, lastRow);
        const int x0 = int(x >> 16), x1 = x0 + 1 == side ? 0 : x0 + 1;
        const int y0 = int(yc >> 16), y1 = std::min(y0 + 1, side - 1);
        const auto tx = std::uint32_t((x >> 8) & 0xff), ty = std::uint32_t((yc >> 8) & 0xff);
        const QRgb* top = pixels + y0 * stride;
        const QRgb* bottom = pixels + y1 * stride;
        out[column] = mix(mix(top[x0], top[x1], tx), mix(bottom[x0], bottom[x1], tx), ty);
    }
}

// Clears what lies outside the rounded rectangle, the pixels its corners cut
// in part by their cover.
void MapPicture::roundCorners(double radius, double ratio) {
    const double r = std::min({radius * ratio, frame_.width() / 2.0, frame_.height() / 2.0});
    if (r <= 0) return;
    const int reach = int(std::ceil(r));
    for (int row = 0; row < reach; ++row) {
        for (const int y : {row, frame_.height() - 1 - row}) {
            auto* line = reinterpret_cast<QRgb*>(frame_.scanLine(y));
            const double dy = r - (row + 0.5);
            for (int i = 0; i < reach; ++i) {
                const double cover = r - std::hypot(r - (i + 0.5), dy) + 0.5;
                if (cover >= 1) continue;
                for (const int x : {i, frame_.width() - 1 - i}) line[x] = faded(line[x], cover);
            }
        }
    }
}

}  // namespace saylark::app
