/*
 * Paints an interactive map and turns input into cameras. The mouse, wheel and key handlers derive
 * a new camera from the present one and hand it to moveCamera, which marks a gesture and restarts
 * the settle timer, or to showCamera, which by default ends the gesture first. Both store it
 * through setCamera, which schedules a repaint. paint then reads moving_ to choose between the
 * picture and a full drawing, and shownPins gives the pin positions for painting as well as for
 * hit testing.
 */
#include "conversation/places/PlaceMap.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <cmath>

#include "conversation/places/PlacesModel.hpp"
#include "conversation/places/MapLabels.hpp"
#include "design/Fonts.hpp"
#include "design/DisplayPrefs.hpp"
#include "design/Palette.hpp"
#include "design/Symbols.hpp"

namespace saylark::app {

namespace {

constexpr double pinDiameter = 24;
constexpr double pinReach = 16;  // how far from a pin the pointer still hovers it
constexpr double keyPanFraction = 0.125;
constexpr double keyZoomFactor = 1.6;
constexpr double keyTurnDegrees = 15;
constexpr double keyTiltDegrees = 10;
constexpr double dragTurnPerPixel = 0.4;  // degrees
constexpr double dragTiltPerPixel = 0.3;
constexpr int settleMilliseconds = 200;  // a gesture ends after this long without a change

}  // namespace

PlaceMap::PlaceMap(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
    setAntialiasing(true);
    // The corners outside the rounded rectangle stay transparent, so the item must not claim to
    // fill its whole area.
    setOpaquePainting(false);
    // The map follows the window's appearance.
    Palette* palette = Palette::instance();
    dark_ = palette->dark();
    connect(palette, &Palette::changed, this, [this, palette] {
        // The palette may signal a change that leaves light or dark as it was; only a flip needs a
        // repaint.
        if (dark_ == palette->dark()) return;
        dark_ = palette->dark();
        update();
    });
    // Names and the hover label follow the text size.
    connect(DisplayPrefs::instance(), &DisplayPrefs::textStepChanged, this, [this] { update(); });
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(settleMilliseconds);
    // A drag held still is still a gesture: it ends when the button is let go.
    connect(&settleTimer_, &QTimer::timeout, this, [this] {
        if (!dragging_) settle();
    });
}

void PlaceMap::setPlaces(PlacesModel* places) {
    if (places_ == places) return;
    // Without this the former model would go on reloading the pins of a map that no longer shows
    // it.
    if (places_) disconnect(places_, nullptr, this, nullptr);
    places_ = places;
    // Runs at once and again on each change of the model. pinPoints_ keeps the order of
    // places_->pins(), so one index serves both; paintPins and hoverMoveEvent rely on that.
    const auto load = [this] {
        pinPoints_.clear();
        if (places_) {
            for (const PlacePin& pin : places_->pins()) pinPoints_.push_back(mercator(pin.latitude, pin.longitude));
        }
        // Cleared before resetView, which returns early while the item has no size; geometryChange
        // then finds it still false and does the framing once there is one.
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
    if (camera == camera_) return;
    camera_ = camera;
    emit cameraChanged();
    update();
}

// An unchanged camera neither starts a gesture nor prolongs one. Otherwise each change restarts
// the timer, so the gesture ends 200 ms after the last of them unless a drag is still held.
void PlaceMap::moveCamera(const MapCamera& camera) {
    if (camera == camera_) return;
    setCamera(camera);
    moving_ = true;
    settleTimer_.start();
}

void PlaceMap::settle() {
    settleTimer_.stop();
    // Without a gesture under way there is nothing to redraw, so a click that moved nothing costs
    // no repaint here.
    if (!moving_) return;
    moving_ = false;
    update();
}

void PlaceMap::showCamera(const MapCamera& camera, bool moving) {
    if (moving) {
        moveCamera(camera.clamped(width(), height()));
        return;
    }
    // moving_ is cleared before the camera changes, so the frame that setCamera asks for is a full
    // drawing even when a gesture was running.
    settle();
    setCamera(camera.clamped(width(), height()));
}

void PlaceMap::resetView() {
    if (width() <= 0 || height() <= 0) return;
    settle();
    framed_ = true;
    setCamera(MapCamera::framing(pinPoints_, width(), height()));
}

void PlaceMap::zoomAt(double factor, double x, double y) {
    moveCamera(camera_.zoomed(factor, x, y, width(), height()));
}

void PlaceMap::rotateBy(double degrees) { moveCamera(camera_.rotated(degrees, width(), height())); }

void PlaceMap::northUp() {
    MapCamera camera = camera_;
    camera.rotation = 0;
    showCamera(camera);
}

void PlaceMap::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (!framed_) {
        resetView();
    } else {
        // A resize goes through setCamera and not moveCamera: it keeps the user's view, brought
        // inside the limits for the new size, and starts no gesture.
        setCamera(camera_.clamped(width(), height()));
    }
}

// Projects each pin once per copy of the world that may be in view. The result follows pinPoints_,
// newest first, which paintPins and pinAt depend on.
std::vector<std::pair<std::size_t, QPointF>> PlaceMap::shownPins() const {
    std::vector<std::pair<std::size_t, QPointF>> shown;
    const double w = width(), h = height();
    if (w <= 0 || h <= 0) return shown;
    double left = 1e9, right = -1e9;
    for (const auto& [px, py] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}}) {
        const auto u = camera_.unitAt(px, py, w, h);
        // A corner that meets no point of the plane widens the range to at least -1 to 2, since
        // the corners then don't bound what is visible.
        left = std::min(left, u ? u->x : -1.0);
        right = std::max(right, u ? u->x : 2.0);
    }
    const MapProjection project(camera_, w, h);
    for (std::size_t n = 0; n < pinPoints_.size(); ++n) {
        // One copy more is tried on either side: corners from x = 0.2 to 0.9 give copies -1, 0 and
        // 1. The tests below discard those out of view.
        for (long copy = long(std::floor(left)) - 1; copy <= long(std::floor(right)) + 1; ++copy) {
            const MapProjection::Point v = project(pinPoints_[n].x + double(copy), pinPoints_[n].y);
            // A point this near the viewer's plane or behind it has no usable view position, so it
            // is skipped before x and y are looked at.
            if (v.depth <= MapProjection::nearestDepth) continue;
            // The margin keeps a pin whose centre lies just outside the view but whose edge still
            // reaches into it.
            if (v.x < -pinDiameter || v.x > w + pinDiameter || v.y < -pinDiameter || v.y > h + pinDiameter) continue;
            shown.emplace_back(n, QPointF(v.x, v.y));
        }
    }
    return shown;
}

void PlaceMap::paint(QPainter* painter) {
    if (width() <= 0 || height() <= 0) return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The picture comes with its own rounded corners: drawn unclipped, it is
    // copied as it is.
    drewFromPicture_ = paintFromPicture(painter);
    // From here on names, pins and label are drawn over the ground, so they need the clip that the
    // picture did without.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), radius_, radius_);
    painter->setClipPath(clip);
    const auto shown = shownPins();
    std::vector<QRectF> pinBoxes;
    pinBoxes.reserve(shown.size());
    for (const auto& [n, at] : shown) {
        // The pins' squares go to the name painting along with the style, so they have to be known
        // before the geography is drawn.
        pinBoxes.emplace_back(at.x() - pinDiameter / 2, at.y() - pinDiameter / 2, pinDiameter, pinDiameter);
    }
    // A gesture's frames that no picture serves are drawn with quicker lines.
    const GeographyPainter::Style style{dark_, appFont(Design::Medium, 11), moving_};
    if (drewFromPicture_) {
        geography_.paintNames(painter, camera_, size(), style, pinBoxes);
    } else {
        geography_.paint(painter, camera_, size(), style, pinBoxes);
    }
    paintPins(painter, shown);
    paintHoverLabel(painter, shown);
    if (!drewFromPicture_) keepPictureReady();
}

qreal PlaceMap::pixelRatio() const { return window() ? window()->effectiveDevicePixelRatio() : 1.0; }

bool PlaceMap::paintFromPicture(QPainter* painter) {
    if (!moving_) return false;
    const qreal ratio = pixelRatio();
    // A picture at the wrong scale or in the other appearance is let go before a new one is made,
    // so the two are not held together. If the view is too close for a picture, false sends paint
    // to the full drawing.
    if (!picture_.fits(camera_, size(), ratio, dark_)) {
        picture_.drop();
        if (!MapPicture::serves(camera_, size(), ratio)) return false;
        makePicture();
    }
    painter->drawImage(QPointF(0, 0), picture_.frame(camera_, size(), ratio, radius_, GeographyPainter::beyond(dark_)));
    return true;
}

void PlaceMap::makePicture() {
    // The graticule as the view the picture is made for shows it, all through a gesture.
    const bool graticule = camera_.span > GeographyPainter::graticuleSpan;
    // Runs within the call, on this thread. The default font will do because the picture holds no
    // names, and the last style value keeps the quicker lines out of it even when a gesture is
    // already moving.
    picture_.make(camera_, size(), pixelRatio(), dark_,
                  [this, graticule](QPainter* p, const MapCamera& plane, QSizeF side) {
                      geography_.paintGround(p, plane, side, {dark_, QFont(), false}, graticule);
                  });
}

void PlaceMap::keepPictureReady() {
    const qreal ratio = pixelRatio();
    if (!MapPicture::serves(camera_, size(), ratio)) {
        picture_.drop();  // closer views need none: its memory goes
        return;
    }
    // The flag keeps several frames painted in a row from queuing more than one picture.
    if (picturePending_ || picture_.fits(camera_, size(), ratio, dark_)) return;
    // Made once this frame is shown, so that a gesture's first frame finds it.
    picturePending_ = true;
    QTimer::singleShot(0, this, [this] {
        picturePending_ = false;
        // All is checked again because the camera, the size or the appearance may have changed
        // since the frame. If a gesture has begun meanwhile, paintFromPicture makes the picture
        // itself when it needs one.
        if (!moving_ && MapPicture::serves(camera_, size(), pixelRatio()) &&
            !picture_.fits(camera_, size(), pixelRatio(), dark_))
            makePicture();
    });
}

const QPixmap& PlaceMap::pinImage(bool photo) const {
    const qreal ratio = pixelRatio();
    // Both images are drawn together and kept until the pixel ratio changes. The ratio starts at
    // 0, which no window has, so the first call draws them.
    if (pinImageRatio_ != ratio) {
        for (int i = 0; i < 2; ++i) {
            // Rounded up so that a fractional ratio cuts nothing off: at 1.1 the 24 pixels become
            // 26.4, hence 27 device pixels.
            QPixmap image(QSize(int(std::ceil(pinDiameter * ratio)), int(std::ceil(pinDiameter * ratio))));
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(QColor::fromRgb(Palette::accentFixedHex));
            // The pen is 2 wide and centred on the outline, so an inset of 1 puts its outer edge
            // exactly on the image's border.
            p.drawEllipse(QRectF(1, 1, pinDiameter - 2, pinDiameter - 2));
            QFont font(Symbols::fontFamily());
            font.setPixelSize(14);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(
                QRectF(0, 0, pinDiameter, pinDiameter), Qt::AlignCenter,
                QString::fromUcs4(std::u32string(1, Symbols::codePoint(i == 1 ? "camera.fill" : "mappin")).data(), 1));
            pinImages_[i] = image;
        }
        pinImageRatio_ = ratio;
    }
    return pinImages_[photo ? 1 : 0];
}

void PlaceMap::paintPins(QPainter* painter, const std::vector<std::pair<std::size_t, QPointF>>& shown) const {
    if (!places_) return;
    const auto& pins = places_->pins();
    // Oldest first, so that the newest pins lie on top.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const bool photo = pins[it->first].symbol == QLatin1String("camera.fill");
        painter->drawPixmap(it->second - QPointF(pinDiameter / 2, pinDiameter / 2), pinImage(photo));
    }
}

void PlaceMap::paintHoverLabel(QPainter* painter, const std::vector<std::pair<std::size_t, QPointF>>& shown) const {
    if (hovered_ < 0 || hoveredTitle_.isEmpty()) return;
    // The hovered pin of the world copy nearest the pointer.
    const std::pair<std::size_t, QPointF>* pin = nullptr;
    std::vector<QPointF> others;
    for (const auto& entry : shown) {
        // The label belongs to one copy of the hovered pin; the other pins, its own further copies
        // included, are collected as obstacles. dragFrom_ serves here as the last pointer
        // position.
        if (entry.first != std::size_t(hovered_)) {
            others.push_back(entry.second);
        } else if (!pin || QLineF(entry.second, dragFrom_).length() < QLineF(pin->second, dragFrom_).length()) {
            // The copy that was nearest until now gives way to a closer one and becomes an
            // obstacle itself.
            if (pin) others.push_back(pin->second);
            pin = &entry;
        } else {
            others.push_back(entry.second);
        }
    }
    // The hovered pin can have left the view, after a key pan for instance, while hovered_ still
    // names it.
    if (!pin) return;
    const QFont font = appFont(Design::Medium, 13);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    // A map 300 wide allows 260 for the text before it is shortened; a very narrow one still
    // allows 60.
    const QString text = metrics.elidedText(hoveredTitle_, Qt::ElideRight, std::max(60.0, width() - 40));
    const QSizeF size(metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
    const QRectF box =
        MapLabels::hoverBox(pin->second, size, pinDiameter / 2, others, QRectF(4, 4, width() - 8, height() - 8));
    // An outline sets the label off a map of much the same colour.
    painter->setPen(QPen(dark_ ? QColor(255, 255, 255, 60) : QColor(20, 30, 50, 40), 1));
    painter->setBrush(dark_ ? QColor(0x2A3342) : QColor(Qt::white));
    painter->drawRoundedRect(box, 8, 8);
    painter->setPen(dark_ ? QColor(0xF2F4F8) : QColor(0x1A1F2B));
    painter->drawText(box, Qt::AlignCenter, text);
}

int PlaceMap::pinAt(QPointF point) const {
    int best = -1;
    // Distances are compared squared, which spares the root: a reach of 16 is a limit of 256.
    double bestDistance = pinReach * pinReach;
    for (const auto& [n, v] : shownPins()) {
        const double d = (v.x() - point.x()) * (v.x() - point.x()) + (v.y() - point.y()) * (v.y() - point.y());
        if (d <= bestDistance) {  // later (older) pins lie below: the first match wins on ties
            // The test for best < 0 lets in a pin at exactly the limit, whose distance equals the
            // starting value and is not below it.
            if (d < bestDistance || best < 0) best = static_cast<int>(n);
            bestDistance = d;
        }
    }
    return best;
}

void PlaceMap::mousePressEvent(QMouseEvent* event) {
    forceActiveFocus(Qt::MouseFocusReason);
    dragFrom_ = event->position();
    dragging_ = true;
    // Decided once at the press, so letting go of the key midway doesn't turn a tilt into a pan.
    turning_ = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    // The page around is a list that scrolls: it must not take the drag over.
    setKeepMouseGrab(true);
    event->accept();
}

void PlaceMap::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPointF from = dragFrom_, to = event->position();
    // Moved on with each event, so every step is measured from the one before and not from the
    // press.
    dragFrom_ = to;
    if (turning_) {
        // Sideways turns the map, upwards tilts it away.
        const QPointF delta = to - from;
        // 50 pixels to the right turn the map by 20 degrees; 50 pixels upwards are a delta of -50
        // and add 15 degrees of tilt.
        moveCamera(camera_.rotated(delta.x() * dragTurnPerPixel, width(), height())
                       .pitched(-delta.y() * dragTiltPerPixel, width(), height()));
        return;
    }
    moveCamera(camera_.dragged(from.x(), from.y(), to.x(), to.y(), width(), height()));
}

void PlaceMap::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    setKeepMouseGrab(false);
    // The button ends the gesture without waiting for the timer, which does nothing while
    // dragging_ is set.
    settle();
}

void PlaceMap::mouseDoubleClickEvent(QMouseEvent* event) {
    // One step, not a gesture: drawn sharp at once.
    showCamera(camera_.zoomed(2.0, event->position().x(), event->position().y(), width(), height()));
}

void PlaceMap::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();  // the page scrolls
        return;
    }
    // A usual wheel notch reports 120, so one notch zooms by 1.25, two by 1.5625 and one backwards
    // by 0.8; finer devices give fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    zoomAt(std::pow(1.25, steps), event->position().x(), event->position().y());
    event->accept();
}

void PlaceMap::keyPressEvent(QKeyEvent* event) {
    const double w = width(), h = height();
    const double cx = w / 2, cy = h / 2, stepX = w * keyPanFraction, stepY = h * keyPanFraction;
    // With Ctrl held only the arrows are taken. Other keys are ignored, and so passed on, before
    // the plain keys below are considered.
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Left: rotateBy(-keyTurnDegrees); break;
        case Qt::Key_Right: rotateBy(keyTurnDegrees); break;
        case Qt::Key_Up: moveCamera(camera_.pitched(keyTiltDegrees, w, h)); break;
        case Qt::Key_Down: moveCamera(camera_.pitched(-keyTiltDegrees, w, h)); break;
        default: event->ignore(); return;
        }
        event->accept();
        return;
    }
    switch (event->key()) {
    // The arrow moves the view, so the map is dragged the opposite way: Left on a map 800 wide
    // drags it 100 pixels to the right from the centre.
    case Qt::Key_Left: moveCamera(camera_.dragged(cx, cy, cx + stepX, cy, w, h)); break;
    case Qt::Key_Right: moveCamera(camera_.dragged(cx, cy, cx - stepX, cy, w, h)); break;
    case Qt::Key_Up: moveCamera(camera_.dragged(cx, cy, cx, cy + stepY, w, h)); break;
    case Qt::Key_Down: moveCamera(camera_.dragged(cx, cy, cx, cy - stepY, w, h)); break;
    // A zoom step is too large for the picture: drawn sharp at once.
    case Qt::Key_Plus:
    case Qt::Key_Equal: showCamera(camera_.zoomed(keyZoomFactor, cx, cy, w, h)); break;
    case Qt::Key_Minus: showCamera(camera_.zoomed(1 / keyZoomFactor, cx, cy, w, h)); break;
    case Qt::Key_0: resetView(); break;
    default: event->ignore(); return;
    }
    event->accept();
}

void PlaceMap::hoverMoveEvent(QHoverEvent* event) {
    // During a drag the field is the start of the next step, and overwriting it here would lose
    // part of the movement.
    dragFrom_ = dragging_ ? dragFrom_ : event->position();
    const int pin = pinAt(event->position());
    if (pin == hovered_) return;
    hovered_ = pin;
    // The title is copied, so painting the label needs no look into the model.
    hoveredTitle_ = pin >= 0 && places_ ? places_->pins()[std::size_t(pin)].title : QString();
    emit hoveredChanged();
    update();
}

void PlaceMap::hoverLeaveEvent(QHoverEvent*) {
    if (hovered_ < 0) return;
    hovered_ = -1;
    hoveredTitle_.clear();
    emit hoveredChanged();
    update();
}

}  // namespace saylark::app
