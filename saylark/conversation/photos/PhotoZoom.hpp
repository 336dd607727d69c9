#pragma once
// The photo viewer's zoom and pan: a scale from 1 to 6 and an offset in
// points that applies only while zoomed in.
//
// Double tap toggles between 1 (recentred) and 2.5; a pinch (or Ctrl+wheel,
// fed in as a pinch) multiplies the scale held at the start of the gesture;
// a drag moves the picture only while zoomed in; ending a pinch at 1
// recentres it.
//
// A plain value; its functions change only the value itself.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>

namespace saylark::app {

struct PhotoZoom {
    static constexpr double minScale = 1.0;
    static constexpr double maxScale = 6.0;
    static constexpr double doubleTapScale = 2.5;

    double scale = 1.0, lastScale = 1.0;
    QPointF offset, lastOffset;

    void toggle();
    void pinchChanged(double magnification);
    void pinchEnded();
    void dragChanged(QPointF translation);
    void dragEnded();
    // A step of +/− or Ctrl+wheel: one whole pinch by `factor`.
    void stepBy(double factor);
    void reset() { *this = PhotoZoom{}; }

    friend bool operator==(const PhotoZoom&, const PhotoZoom&) = default;
};

// The viewer's zoom to QML: one per open viewer.
class PhotoZoomState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(double offsetX READ offsetX NOTIFY changed)
    Q_PROPERTY(double offsetY READ offsetY NOTIFY changed)
    Q_PROPERTY(bool zoomed READ zoomed NOTIFY changed)
public:
    using QObject::QObject;
    double scale() const { return zoom_.scale; }
    double offsetX() const { return zoom_.offset.x(); }
    double offsetY() const { return zoom_.offset.y(); }
    bool zoomed() const { return zoom_.scale > 1.0; }

    Q_INVOKABLE void toggle() {
        change([](PhotoZoom& z) { z.toggle(); });
    }
    Q_INVOKABLE void pinchChanged(double m) {
        change([m](PhotoZoom& z) { z.pinchChanged(m); });
    }
    Q_INVOKABLE void pinchEnded() {
        change([](PhotoZoom& z) { z.pinchEnded(); });
    }
    Q_INVOKABLE void dragChanged(double dx, double dy) {
        change([=](PhotoZoom& z) { z.dragChanged({dx, dy}); });
    }
    Q_INVOKABLE void dragEnded() {
        change([](PhotoZoom& z) { z.dragEnded(); });
    }
    Q_INVOKABLE void stepBy(double factor) {
        change([factor](PhotoZoom& z) { z.stepBy(factor); });
    }
    // Arrow keys while zoomed: a pan of dx, dy points.
    Q_INVOKABLE void nudge(double dx, double dy) {
        change([=](PhotoZoom& z) {
            z.dragChanged({dx, dy});
            z.dragEnded();
        });
    }
    Q_INVOKABLE void reset() {
        change([](PhotoZoom& z) { z.reset(); });
    }

signals:
    void changed();

private:
    template <class F>
    void change(F f) {
        const PhotoZoom before = zoom_;
        f(zoom_);
        if (!(before == zoom_)) emit changed();
    }
    PhotoZoom zoom_;
};

}  // namespace saylark::app
