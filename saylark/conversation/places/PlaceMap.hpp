#pragma once
// The places map, drawn by us: the bundled geography (GeographyPainter), the
// world repeated sideways, and one pin per place of a PlacesModel, standing
// upright at its point however the map is turned or tilted; all clipped to a
// rounded rectangle.
//
// Drag pans; Ctrl+drag or Shift+drag turns the map about the view's centre
// (sideways) and tilts it (up and down, to 60°); Ctrl+wheel, a pinch
// (`zoomAt`, fed by the view's pinch handler) and a double click zoom about
// the pointer, while the plain wheel is left to the page; a two-finger turn
// turns it (`rotateBy`), and the compass (`northUp`) turns north up again.
// With focus, the arrows pan (with Ctrl they turn and tilt), +/− zoom and 0
// returns to the first framing. Hovering a pin shows its title beside it, off
// the neighbouring pins.
//
// While a gesture lasts (a drag, a pinch, the wheel, held keys) a view at
// world scale is drawn from a picture of the map plane (MapPicture), with
// the names, pins and label drawn over it each frame, and closer views with
// lines a pixel wide; once the gesture ends (the button let go, or a moment
// without a change) the map is drawn anew. The picture is kept while the view
// stays at world scale, and made just after a frame drawn anew when none fits,
// so that a gesture starts without drawing one.
//
// Main thread only (the scene graph calls `paint` on the main thread for a
// painted item).
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "conversation/places/GeographyPainter.hpp"
#include "conversation/places/MapCamera.hpp"
#include "conversation/places/MapPicture.hpp"
#include "conversation/places/PlacesModel.hpp"

namespace saylark::app {


class PlaceMap : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::PlacesModel* places READ places WRITE setPlaces NOTIFY placesChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QString hoveredTitle READ hoveredTitle NOTIFY hoveredChanged)
    Q_PROPERTY(double span READ span NOTIFY cameraChanged)
    Q_PROPERTY(double rotation READ rotation NOTIFY cameraChanged)
    Q_PROPERTY(double pitch READ pitch NOTIFY cameraChanged)

public:
    explicit PlaceMap(QQuickItem* parent = nullptr);

    PlacesModel* places() const { return places_; }
    void setPlaces(PlacesModel* places);
    double radius() const { return radius_; }
    void setRadius(double radius);
    QString hoveredTitle() const { return hoveredTitle_; }
    double span() const { return camera_.span; }
    double rotation() const { return camera_.rotation; }
    double pitch() const { return camera_.pitch; }
    const MapCamera& camera() const { return camera_; }
    // Shows `camera` (brought inside the limits): as a frame of a gesture
    // when `moving`, else drawn anew at once (ending any gesture).
    void showCamera(const MapCamera& camera, bool moving = false);
    // Whether the last frame was drawn from the picture of a gesture.
    bool drewFromPicture() const { return drewFromPicture_; }
    // The memory the gestures' picture takes, if one is held.
    std::size_t pictureBytes() const { return picture_.bytes(); }
    const GeographyPainter& geography() const { return geography_; }

    // Zooms by `factor` (> 1 closer) about the view point x, y.
    Q_INVOKABLE void zoomAt(double factor, double x, double y);
    // Returns to the first framing of the pins.
    Q_INVOKABLE void resetView();
    // Turns the map clockwise by `degrees` about the view's centre.
    Q_INVOKABLE void rotateBy(double degrees);
    // Turns north up again (the tilt stays).
    Q_INVOKABLE void northUp();

    void paint(QPainter* painter) override;

signals:
    void placesChanged();
    void radiusChanged();
    void hoveredChanged();
    void cameraChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void setCamera(const MapCamera& camera);
    // A camera of a gesture: drawn from the picture until the gesture ends.
    void moveCamera(const MapCamera& camera);
    // Ends a gesture: the next frame is drawn anew.
    void settle();
    // Draws the ground from the gesture's picture, if one serves the view.
    bool paintFromPicture(QPainter* painter);
    void makePicture();
    // After a frame drawn anew: lets the picture go at closer scales, and at
    // world scale has one made after the frame if none fits.
    void keepPictureReady();
    qreal pixelRatio() const;
    void paintPins(QPainter* painter, const std::vector<std::pair<std::size_t, QPointF>>& shown) const;
    void paintHoverLabel(QPainter* painter, const std::vector<std::pair<std::size_t, QPointF>>& shown) const;
    // The pins in view (their index and view point, one per world copy), newest first.
    std::vector<std::pair<std::size_t, QPointF>> shownPins() const;
    // The pin nearest to a view point within reach, or -1.
    int pinAt(QPointF point) const;
    const QPixmap& pinImage(bool photo) const;

    QPointer<PlacesModel> places_;
    std::vector<MercatorPoint> pinPoints_;
    MapCamera camera_;
    bool framed_ = false;
    bool dark_ = false;
    double radius_ = 20;
    GeographyPainter geography_{MapGeography::bundled()};
    MapPicture picture_;
    bool moving_ = false;
    bool drewFromPicture_ = false;
    bool picturePending_ = false;
    QTimer settleTimer_;
    QPointF dragFrom_;
    bool dragging_ = false;
    bool turning_ = false;  // the drag turns and tilts instead of panning
    int hovered_ = -1;
    QString hoveredTitle_;
    mutable QPixmap pinImages_[2];
    mutable qreal pinImageRatio_ = 0;
};

}  // namespace saylark::app
