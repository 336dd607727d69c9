#pragma once
// The places map, drawn by us: sea-tinted ground, the coastlines of the
// bundled resource, a graticule every 30°, the world repeated sideways, and
// one pin per place of a PlacesModel; all clipped to a rounded rectangle.
//
// Drag pans; Ctrl+wheel, a pinch (`zoomAt`, fed by the view's pinch handler)
// and a double click zoom about the pointer, while the plain wheel is left to
// the page; with focus, the arrows pan, +/− zoom and 0 returns to the first
// framing. Hovering a pin shows its title. The map neither rotates nor tilts.
//
// Main thread only (the scene graph calls `paint` on the main thread for a
// painted item).
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "MapCamera.hpp"
#include "PlacesModel.hpp"

namespace saylark::app {


class PlaceMap : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::PlacesModel* places READ places WRITE setPlaces NOTIFY placesChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QString hoveredTitle READ hoveredTitle NOTIFY hoveredChanged)
    Q_PROPERTY(double span READ span NOTIFY cameraChanged)

public:
    explicit PlaceMap(QQuickItem* parent = nullptr);

    PlacesModel* places() const { return places_; }
    void setPlaces(PlacesModel* places);
    double radius() const { return radius_; }
    void setRadius(double radius);
    QString hoveredTitle() const { return hoveredTitle_; }
    double span() const { return camera_.span; }
    const MapCamera& camera() const { return camera_; }

    // Zooms by `factor` (> 1 closer) about the view point x, y.
    Q_INVOKABLE void zoomAt(double factor, double x, double y);
    // Returns to the first framing of the pins.
    Q_INVOKABLE void resetView();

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
    void paintGround(QPainter* painter) const;
    void paintGraticule(QPainter* painter) const;
    void paintCoastlines(QPainter* painter) const;
    void paintPins(QPainter* painter) const;
    void paintHoverLabel(QPainter* painter) const;
    // The pin nearest to a view point within reach, or -1.
    int pinAt(QPointF point) const;
    // The world copies that the view shows: from first to last, inclusive.
    std::pair<int, int> worldCopies() const;
    const QPixmap& pinImage(bool photo) const;

    QPointer<PlacesModel> places_;
    std::vector<MercatorPoint> pinPoints_;
    MapCamera camera_;
    bool framed_ = false;
    bool dark_ = false;
    double radius_ = 20;
    QPointF dragFrom_;
    bool dragging_ = false;
    int hovered_ = -1;
    QString hoveredTitle_;
    mutable QPixmap pinImages_[2];
    mutable qreal pinImageRatio_ = 0;
};

}  // namespace saylark::app
