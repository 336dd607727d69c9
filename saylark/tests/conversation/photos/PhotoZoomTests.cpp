// The photo viewer's zoom and pan rules.
#include <gtest/gtest.h>

#include "conversation/photos/PhotoZoom.hpp"

namespace saylark::app {
namespace {

TEST(PhotoZoom, DoubleTapZoomsInAndBackRecentred) {
    PhotoZoom zoom;
    zoom.toggle();
    EXPECT_EQ(zoom.scale, 2.5);
    zoom.dragChanged({40, -10});
    zoom.dragEnded();
    EXPECT_EQ(zoom.offset, QPointF(40, -10));
    zoom.toggle();
    EXPECT_EQ(zoom, PhotoZoom{});
}

TEST(PhotoZoom, PinchStaysBetweenOneAndSixAndRecentresAtOne) {
    PhotoZoom zoom;
    zoom.pinchChanged(10);
    EXPECT_EQ(zoom.scale, 6);
    zoom.pinchEnded();
    zoom.dragChanged({5, 5});
    zoom.dragEnded();
    zoom.pinchChanged(0.01);
    EXPECT_EQ(zoom.scale, 1);
    EXPECT_EQ(zoom.offset, QPointF(5, 5));  // until the pinch ends
    zoom.pinchEnded();
    EXPECT_EQ(zoom.offset, QPointF());
    // Steps multiply what the last gesture left.
    zoom.stepBy(2);
    zoom.stepBy(2);
    EXPECT_EQ(zoom.scale, 4);
}

TEST(PhotoZoom, NoPanAtOne) {
    PhotoZoom zoom;
    zoom.dragChanged({30, 30});
    zoom.dragEnded();
    EXPECT_EQ(zoom.offset, QPointF());
}

}  // namespace
}  // namespace saylark::app
