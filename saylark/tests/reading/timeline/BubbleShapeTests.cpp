// The bubble's outline: each corner takes its own radius, radii beyond half
// a side are shrunk, and an inset outline stays inside the shape.
#include <gtest/gtest.h>

#include "reading/timeline/BubbleShape.hpp"

namespace saylark::app {
namespace {

// Whether the point 2 px in from both edges of a corner lies inside: true for
// a radius of 6 (the tight corner), false for 19 (the full one).
bool cornerFilled(const QPainterPath& path, QSizeF size, int corner) {
    const qreal x = corner == 0 || corner == 3 ? 2 : size.width() - 2;
    const qreal y = corner == 0 || corner == 1 ? 2 : size.height() - 2;
    return path.contains(QPointF(x, y));
}

TEST(BubbleShape, EachCornerHasItsOwnRadius) {
    const QSizeF size(120, 60);
    const struct { qreal tl, tr, br, bl; } cases[] = {{19, 6, 6, 19}, {6, 19, 19, 6}, {6, 6, 19, 19}, {19, 19, 6, 6}};
    for (const auto& c : cases) {
        const QPainterPath path = BubbleShape::outline(size, c.tl, c.tr, c.br, c.bl);
        const qreal radii[] = {c.tl, c.tr, c.br, c.bl};
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(cornerFilled(path, size, corner), radii[corner] < 10) << "corner " << corner;
        EXPECT_TRUE(path.contains(QPointF(60, 30)));
        EXPECT_EQ(path.boundingRect(), QRectF(QPointF(0, 0), size));
    }
}

TEST(BubbleShape, RadiiShrinkToFitAndInsetStaysInside) {
    // A 20-high bubble with 19 everywhere is a capsule of radius 10.
    const QSizeF size(80, 20);
    const QPainterPath capsule = BubbleShape::outline(size, 19, 19, 19, 19);
    EXPECT_TRUE(capsule.contains(QPointF(10, 10)));
    EXPECT_TRUE(capsule.contains(QPointF(40, 1)));
    EXPECT_FALSE(capsule.contains(QPointF(1.5, 1.5)));
    const QPainterPath inset = BubbleShape::outline(size, 19, 19, 19, 19, 1);
    EXPECT_EQ(inset.boundingRect(), QRectF(1, 1, 78, 18));
    EXPECT_TRUE(BubbleShape::outline(QSizeF(0, 10), 5, 5, 5, 5).isEmpty());
}

}  // namespace
}  // namespace saylark::app
