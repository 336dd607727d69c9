/*
 * Builds a closed path with four independent corner radii and paints it as a fill, or as the fill
 * of everything around it, with an optional outline on top. Fill and outline come from the same
 * path builder, the outline merely inset, so they follow each other at the corners. Property
 * changes and resizes only request a repaint; paint rebuilds the path from the current fields each
 * time.
 */
#include "reading/timeline/BubbleShape.hpp"

#include <QPainter>
#include <algorithm>

namespace saylark::app {

BubbleShape::BubbleShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

QPainterPath BubbleShape::outline(QSizeF size, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft,
                                  qreal inset) {
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    if (r.width() <= 0 || r.height() <= 0) return path;
    const qreal limit = std::min(r.width(), r.height()) / 2;
    // Shrinking each radius by the inset keeps the inner curve parallel to the outer one. The cap
    // is half the shorter side: at 100 by 30 without inset, a radius of 20 becomes 15. The early
    // return above keeps the cap positive, which std::clamp needs.
    const auto fit = [&](qreal radius) { return std::clamp(radius - inset, 0.0, limit); };
    const qreal tl = fit(topLeft), tr = fit(topRight), br = fit(bottomRight), bl = fit(bottomLeft);
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void BubbleShape::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QSizeF size(width(), height());
    const bool outlined = borderWidth_ > 0 && borderColor_.alpha() > 0;
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    const QPainterPath shape = outline(size, topLeft_, topRight_, bottomRight_, bottomLeft_);
    if (outside_) {
        QPainterPath rest;
        rest.addRect(QRectF(QPointF(0, 0), size));
        painter->drawPath(rest.subtracted(shape));
    } else {
        painter->drawPath(shape);
    }
    if (outlined) {
        QPen pen(borderColor_, borderWidth_);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A pen is centred on its path, so insetting by half its width keeps the whole stroke
        // inside the item: a width of 2 insets by 1.
        painter->drawPath(outline(size, topLeft_, topRight_, bottomRight_, bottomLeft_, borderWidth_ / 2));
    }
}

}  // namespace saylark::app
