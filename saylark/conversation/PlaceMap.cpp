/*
 * Draws a pannable, zoomable world map with pins and turns pointer, wheel and key input into
 * camera moves. Positions live in a Mercator square one unit wide and high, repeated sideways; the
 * camera converts between it and view pixels. Input handlers derive a new camera and pass it to
 * setCamera(), which notifies and schedules the repaint. setPlaces() keeps the projected pins in
 * the order of the model's own list, and painting, hit testing and the hover label all use one
 * index for both.
 */
#include "PlaceMap.hpp"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <cmath>

#include "PlacesModel.hpp"
#include "design/Palette.hpp"
#include "design/Symbols.hpp"

namespace saylark::app {

namespace {

// The bundled coastlines, read once; an empty set when the resource is absent.
const Coastlines& bundledCoastlines() {
    // The lambda runs on the first call only. A failed read or unpack is kept as an empty set and
    // not tried again; the map is then drawn without coastlines.
    static const Coastlines set = [] {
        QFile file(QStringLiteral(":/Saylark/coastlines.bin"));
        if (!file.open(QIODevice::ReadOnly)) return Coastlines{};
        const QByteArray bytes = file.readAll();
        return Coastlines::unpack(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size()))
            .value_or(Coastlines{});
    }();
    return set;
}

constexpr double pinDiameter = 24;
constexpr double pinReach = 16;  // how far from a pin the pointer still hovers it
// The part of the view that an arrow key moves: 100 pixels in a view 800 wide.
constexpr double keyPanFraction = 0.125;
constexpr double keyZoomFactor = 1.6;
// Coastline points are stored in steps of 1 / scale; this factor turns them into world units.
constexpr double unitPerQuantum = 1.0 / Coastlines::scale;

}  // namespace

PlaceMap::PlaceMap(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
    setAntialiasing(true);
    // The corners outside the rounded clip stay unpainted, so the item must not claim to fill its
    // whole rectangle.
    setOpaquePainting(false);
    // The map follows the window's appearance.
    Palette* palette = Palette::instance();
    dark_ = palette->dark();
    connect(palette, &Palette::changed, this, [this, palette] {
        // The palette's signal may come without a switch between light and dark; only such a
        // switch needs a repaint.
        if (dark_ == palette->dark()) return;
        dark_ = palette->dark();
        update();
    });
}

void PlaceMap::setPlaces(PlacesModel* places) {
    if (places_ == places) return;
    // Without this, changes of the former model would go on resetting the view.
    if (places_) disconnect(places_, nullptr, this, nullptr);
    places_ = places;
    // Runs once now and again at each change of the model, so that the projected points keep
    // matching its pins.
    const auto load = [this] {
        pinPoints_.clear();
        if (places_) {
            for (const PlacePin& pin : places_->pins()) pinPoints_.push_back(mercator(pin.latitude, pin.longitude));
        }
        // Cleared before resetView(), which returns early while the item has no size;
        // geometryChange() then sees the flag and does the framing later.
        framed_ = false;
        hovered_ = -1;
        resetView();
    };
    if (places_) connect(places_, &PlacesModel::changed, this, load);
    load();
    emit placesChanged();
}

void PlaceMap::setRadius(double radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    emit radiusChanged();
    update();
}

void PlaceMap::setCamera(const MapCamera& camera) {
    // Stops needless signals and repaints, for example when a pan at the limit yields the same
    // camera.
    if (camera == camera_) return;
    camera_ = camera;
    emit cameraChanged();
    update();
}

void PlaceMap::resetView() {
    if (width() <= 0 || height() <= 0) return;
    // Set only once there is a size to frame for; from then on a resize keeps the reader's
    // position.
    framed_ = true;
    setCamera(MapCamera::framing(pinPoints_, width(), height()));
}

void PlaceMap::zoomAt(double factor, double x, double y) {
    setCamera(camera_.zoomed(factor, x, y, width(), height()));
}

void PlaceMap::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The first usable size frames the pins; later ones only bring the current camera back within
    // its limits.
    if (!framed_) {
        resetView();
    } else {
        setCamera(camera_.clamped(width(), height()));
    }
}

// One world is one unit wide, so the whole part of x names the copy. A view from -0.2 to 0.7 shows
// copies -1 and 0; floor is needed because a plain cast would turn -0.2 into 0 and lose the left
// one.
std::pair<int, int> PlaceMap::worldCopies() const {
    const MercatorPoint left = camera_.unitAt(0, 0, width(), height());
    const MercatorPoint right = camera_.unitAt(width(), 0, width(), height());
    return {static_cast<int>(std::floor(left.x)), static_cast<int>(std::floor(right.x))};
}

void PlaceMap::paint(QPainter* painter) {
    if (width() <= 0 || height() <= 0) return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), radius_, radius_);
    painter->setClipPath(clip);
    // Painted from back to front: each layer covers the ones before it, and the clip set above
    // holds for all of them.
    paintGround(painter);
    paintGraticule(painter);
    paintCoastlines(painter);
    paintPins(painter);
    paintHoverLabel(painter);
}

void PlaceMap::paintGround(QPainter* painter) const {
    painter->fillRect(QRectF(0, 0, width(), height()), dark_ ? QColor(0x1B2431) : QColor(0xDCE7F3));
    // Beyond the map's north and south edges (only at the widest zoom).
    const MercatorPoint top = camera_.viewOf(0, 0, width(), height());
    const MercatorPoint bottom = camera_.viewOf(0, 1, width(), height());
    const QColor beyond = dark_ ? QColor(0x141A23) : QColor(0xCBD7E6);
    if (top.y > 0) painter->fillRect(QRectF(0, 0, width(), top.y), beyond);
    if (bottom.y < height()) painter->fillRect(QRectF(0, bottom.y, width(), height() - bottom.y), beyond);
}

void PlaceMap::paintGraticule(QPainter* painter) const {
    QPen pen(dark_ ? QColor(255, 255, 255, 26) : QColor(30, 60, 110, 30));
    pen.setWidthF(1);
    painter->setPen(pen);
    const auto [first, last] = worldCopies();
    for (int copy = first; copy <= last; ++copy) {
        // 180° is left out because it is the -180° line of the next copy. Longitude 0 falls at
        // copy + 0.5.
        for (int lon = -180; lon < 180; lon += 30) {
            const double x = camera_.viewOf(copy + (lon + 180.0) / 360.0, 0, width(), height()).x;
            if (x >= -1 && x <= width() + 1) painter->drawLine(QPointF(x, 0), QPointF(x, height()));
        }
    }
    // A parallel crosses all copies at once, so it is drawn once, outside the loop over them. Its
    // y goes through the projection, which spaces equal steps of latitude unevenly.
    for (int lat = -60; lat <= 60; lat += 30) {
        const double y = camera_.viewOf(0, mercator(lat, 0).y, width(), height()).y;
        if (y >= -1 && y <= height() + 1) painter->drawLine(QPointF(0, y), QPointF(width(), y));
    }
}

void PlaceMap::paintCoastlines(QPainter* painter) const {
    const Coastlines& set = bundledCoastlines();
    QPen pen(dark_ ? QColor(0x8DA2BF) : QColor(0x5C7595));
    // The span is the part of the world's width in view: lines are thinner when much of it shows.
    pen.setWidthF(camera_.span > 0.3 ? 0.8 : 1.2);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const double w = width(), h = height();
    // Serves both axes: 800 pixels over a span of 0.5 make 1600 pixels per unit.
    const double pixelsPerUnit = w / camera_.span;
    const MercatorPoint topLeft = camera_.unitAt(0, 0, w, h);
    const MercatorPoint bottomRight = camera_.unitAt(w, h, w, h);
    const auto [first, last] = worldCopies();
    QPolygonF polyline;
    for (int copy = first; copy <= last; ++copy) {
        // The view's sides in this copy's own coordinates, to compare with the bounds of the
        // lines, which are stored once for all copies.
        const double left = topLeft.x - copy, right = bottomRight.x - copy;
        // The view position of the copy's north-west corner, worked out once so that each point
        // costs one multiplication and one addition per axis. With copy 0, centre 0.5, 1600 pixels
        // per unit and width 800, it is -800 + 400 = -400.
        const double originX = (copy - camera_.centerX) * pixelsPerUnit + w / 2.0;
        const double originY = -camera_.centerY * pixelsPerUnit + h / 2.0;
        const double scale = unitPerQuantum * pixelsPerUnit;
        for (const Coastlines::Line& line : set.lines) {
            // Skips a line whose bounding box lies wholly outside the view, before any of its
            // points is converted.
            if (line.max.x * unitPerQuantum < left || line.min.x * unitPerQuantum > right ||
                line.max.y * unitPerQuantum < topLeft.y || line.min.y * unitPerQuantum > bottomRight.y) {
                continue;
            }
            // Points closer than half a pixel to the last one drawn add nothing.
            polyline.clear();
            // Far outside any view, so that the first point is always kept.
            QPointF previous(-1e9, -1e9);
            for (std::size_t i = 0; i < line.points.size(); ++i) {
                const QPointF p(originX + line.points[i].x * scale, originY + line.points[i].y * scale);
                // The distance is the sum of both offsets, taken from the last point kept, so
                // small steps add up and are not lost. The final point is exempt, so that the line
                // reaches its true end.
                if (i + 1 < line.points.size() && std::abs(p.x() - previous.x()) + std::abs(p.y() - previous.y()) < 0.5) {
                    continue;
                }
                polyline.append(p);
                previous = p;
            }
            if (polyline.size() >= 2) painter->drawPolyline(polyline);
        }
    }
}

const QPixmap& PlaceMap::pinImage(bool photo) const {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Both images are drawn together and reused until the pixel ratio changes, as when the window
    // moves to another screen. The initial ratio of 0 forces the first drawing.
    if (pinImageRatio_ != ratio) {
        for (int i = 0; i < 2; ++i) {
            // Real pixels: at a ratio of 1.5 the image is 36 wide, while the painter below still
            // works in units of 24.
            QPixmap image(QSize(int(std::ceil(pinDiameter * ratio)), int(std::ceil(pinDiameter * ratio))));
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(QColor::fromRgb(Palette::accentFixedHex));
            // Inset by 1 because half of the 2-wide outline falls outside the ellipse; the outer
            // edge then just touches the image's border.
            p.drawEllipse(QRectF(1, 1, pinDiameter - 2, pinDiameter - 2));
            QFont font(Symbols::fontFamily());
            font.setPixelSize(14);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, pinDiameter, pinDiameter), Qt::AlignCenter,
                       QString::fromUcs4(std::u32string(1, Symbols::codePoint(i == 1 ? "camera.fill" : "mappin")).data(), 1));
            pinImages_[i] = image;
        }
        pinImageRatio_ = ratio;
    }
    return pinImages_[photo ? 1 : 0];
}

void PlaceMap::paintPins(QPainter* painter) const {
    if (!places_) return;
    const auto& pins = places_->pins();
    const auto [first, last] = worldCopies();
    // Oldest first, so that the newest pins lie on top.
    for (std::size_t n = pins.size(); n-- > 0;) {
        const bool photo = pins[n].symbol == QLatin1String("camera.fill");
        for (int copy = first; copy <= last; ++copy) {
            const MercatorPoint v = camera_.viewOf(pinPoints_[n].x + copy, pinPoints_[n].y, width(), height());
            // The margin keeps a pin whose centre is just outside but whose edge still shows.
            if (v.x < -pinDiameter || v.x > width() + pinDiameter || v.y < -pinDiameter || v.y > height() + pinDiameter) continue;
            painter->drawPixmap(QPointF(v.x - pinDiameter / 2, v.y - pinDiameter / 2), pinImage(photo));
        }
    }
}

void PlaceMap::paintHoverLabel(QPainter* painter) const {
    if (hovered_ < 0 || hoveredTitle_.isEmpty()) return;
    QFont font = painter->font();
    font.setPixelSize(13);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    // The 24 is the 16 of padding added below plus a margin of 4 on each side: in a view 300 wide,
    // text of at most 276 makes a box of at most 292.
    const QString text = metrics.elidedText(hoveredTitle_, Qt::ElideRight, std::max(60.0, width() - 24));
    const QSizeF size(metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
    const MercatorPoint v = camera_.viewOf(pinPoints_[std::size_t(hovered_)].x, pinPoints_[std::size_t(hovered_)].y, width(), height());
    // The label sits above the pin of the world copy under the pointer.
    double x = v.x, y = v.y;
    // Outside a drag, dragFrom_ holds the last hover position. The pin is shifted by whole worlds
    // towards it: with worlds 400 pixels wide, a pin at 100 and the pointer at 890, 790 / 400
    // rounds to 2 and the label goes to 900.
    x += std::round((dragFrom_.x() - x) / (width() / camera_.span)) * (width() / camera_.span);
    QRectF box(x - size.width() / 2, y - pinDiameter / 2 - 6 - size.height(), size.width(), size.height());
    // Too little room above: the label moves below the pin.
    if (box.top() < 4) box.moveTop(y + pinDiameter / 2 + 6);
    // The inner max keeps the upper bound from falling below 4 in a narrow view, since std::clamp
    // needs its bounds in order.
    box.moveLeft(std::clamp(box.left(), 4.0, std::max(4.0, width() - box.width() - 4)));
    painter->setPen(Qt::NoPen);
    painter->setBrush(dark_ ? QColor(0x2A3342) : QColor(Qt::white));
    painter->drawRoundedRect(box, 8, 8);
    painter->setPen(dark_ ? QColor(0xF2F4F8) : QColor(0x1A1F2B));
    painter->drawText(box, Qt::AlignCenter, text);
}

int PlaceMap::pinAt(QPointF point) const {
    int best = -1;
    // Distances stay squared, which saves the roots; the start is 16 * 16 = 256, and a pin exactly
    // that far away still counts.
    double bestDistance = pinReach * pinReach;
    const auto [first, last] = worldCopies();
    for (std::size_t n = 0; n < pinPoints_.size(); ++n) {
        for (int copy = first; copy <= last; ++copy) {
            const MercatorPoint v = camera_.viewOf(pinPoints_[n].x + copy, pinPoints_[n].y, width(), height());
            const double d = (v.x - point.x()) * (v.x - point.x()) + (v.y - point.y()) * (v.y - point.y());
            if (d <= bestDistance) {  // later (older) pins lie below: the first match wins on ties
                if (d < bestDistance || best < 0) best = static_cast<int>(n);
                bestDistance = d;
            }
        }
    }
    return best;
}

void PlaceMap::mousePressEvent(QMouseEvent* event) {
    forceActiveFocus(Qt::MouseFocusReason);
    dragFrom_ = event->position();
    dragging_ = true;
    event->accept();
}

void PlaceMap::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPointF delta = event->position() - dragFrom_;
    // Moved on with every event, so that each pan covers only the step since the last one.
    dragFrom_ = event->position();
    setCamera(camera_.panned(delta.x(), delta.y(), width(), height()));
}

void PlaceMap::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

void PlaceMap::mouseDoubleClickEvent(QMouseEvent* event) {
    zoomAt(2.0, event->position().x(), event->position().y());
}

void PlaceMap::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // An ignored event goes on to the items behind the map.
        event->ignore();  // the page scrolls
        return;
    }
    // One notch of a common wheel is 120 and zooms by 1.25. Finer devices send fractions: 60 gives
    // 1.25 to the power 0.5, about 1.12. Turning back gives the inverse factor.
    const double steps = event->angleDelta().y() / 120.0;
    zoomAt(std::pow(1.25, steps), event->position().x(), event->position().y());
    event->accept();
}

void PlaceMap::keyPressEvent(QKeyEvent* event) {
    const double stepX = width() * keyPanFraction, stepY = height() * keyPanFraction;
    switch (event->key()) {
        // The deltas move the map, as a drag does: Left pushes it to the right, which brings the
        // west into view.
        case Qt::Key_Left: setCamera(camera_.panned(stepX, 0, width(), height())); break;
        case Qt::Key_Right: setCamera(camera_.panned(-stepX, 0, width(), height())); break;
        case Qt::Key_Up: setCamera(camera_.panned(0, stepY, width(), height())); break;
        case Qt::Key_Down: setCamera(camera_.panned(0, -stepY, width(), height())); break;
        case Qt::Key_Plus: case Qt::Key_Equal: zoomAt(keyZoomFactor, width() / 2, height() / 2); break;
        case Qt::Key_Minus: zoomAt(1 / keyZoomFactor, width() / 2, height() / 2); break;
        case Qt::Key_0: resetView(); break;
        // Returns before the accept below, so that other keys stay available to the rest of the
        // window.
        default: event->ignore(); return;
    }
    event->accept();
}

void PlaceMap::hoverMoveEvent(QHoverEvent* event) {
    // During a drag this point belongs to mouseMoveEvent(); overwriting it here would swallow part
    // of the pan.
    dragFrom_ = dragging_ ? dragFrom_ : event->position();
    const int pin = pinAt(event->position());
    if (pin == hovered_) return;
    hovered_ = pin;
    // The title is copied, so the label and the property need no further look into the model,
    // which may be gone by then.
    hoveredTitle_ = pin >= 0 && places_ ? places_->pins()[std::size_t(pin)].title : QString();
    emit hoveredChanged();
    update();
}

void PlaceMap::hoverLeaveEvent(QHoverEvent*) {
    // Nothing was hovered, so there is no change to announce.
    if (hovered_ < 0) return;
    hovered_ = -1;
    hoveredTitle_.clear();
    emit hoveredChanged();
    update();
}

}  // namespace saylark::app
