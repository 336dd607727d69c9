#pragma once
// A rounded rectangle with its own radius at each corner, filled and
// optionally outlined, drawn antialiased with QPainter (the scene graph's
// rectangle has one radius, and its shapes are jagged without multisampling).
// Radii larger than half a side are shrunk to fit. With `outside` set it
// fills the rest of its rectangle instead, in the colour of what lies behind,
// which cuts the corners of a picture under it round. Main thread (the
// painting runs where the scene graph asks).
#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace saylark::app {

class BubbleShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal topLeftRadius MEMBER topLeft_ WRITE setTopLeft NOTIFY shapeChanged)
    Q_PROPERTY(qreal topRightRadius MEMBER topRight_ WRITE setTopRight NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRightRadius MEMBER bottomRight_ WRITE setBottomRight NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomLeftRadius MEMBER bottomLeft_ WRITE setBottomLeft NOTIFY shapeChanged)
    Q_PROPERTY(QColor color MEMBER color_ WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(QColor borderColor MEMBER borderColor_ WRITE setBorderColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth_ WRITE setBorderWidth NOTIFY shapeChanged)
    Q_PROPERTY(bool outside MEMBER outside_ WRITE setOutside NOTIFY shapeChanged)

public:
    explicit BubbleShape(QQuickItem* parent = nullptr);

    // The outline for a size and four radii (top-left, top-right,
    // bottom-right, bottom-left), inset by `inset` on every side.
    static QPainterPath outline(QSizeF size, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft,
                                qreal inset = 0);

    void paint(QPainter* painter) override;

    void setTopLeft(qreal r) { set(topLeft_, r); }
    void setTopRight(qreal r) { set(topRight_, r); }
    void setBottomRight(qreal r) { set(bottomRight_, r); }
    void setBottomLeft(qreal r) { set(bottomLeft_, r); }
    void setColor(const QColor& c) { set(color_, c); }
    void setBorderColor(const QColor& c) { set(borderColor_, c); }
    void setBorderWidth(qreal w) { set(borderWidth_, w); }
    void setOutside(bool on) { set(outside_, on); }

signals:
    void shapeChanged();

private:
    template <class T>
    void set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        emit shapeChanged();
        update();
    }

    qreal topLeft_ = 0, topRight_ = 0, bottomRight_ = 0, bottomLeft_ = 0;
    QColor color_{Qt::transparent};
    QColor borderColor_{Qt::transparent};
    qreal borderWidth_ = 0;
    bool outside_ = false;
};

}  // namespace saylark::app
