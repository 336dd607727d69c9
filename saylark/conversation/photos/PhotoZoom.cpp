/*
 * Holds a live and a committed value for both scale and offset: a gesture's updates start from the
 * committed one and its end commits the result, so updates within one gesture do not compound.
 */
#include "conversation/photos/PhotoZoom.hpp"

#include <algorithm>

namespace saylark::app {

void PhotoZoom::toggle() {
    if (scale > minScale) {
        reset();
    } else {
        scale = lastScale = doubleTapScale;
    }
}

void PhotoZoom::pinchChanged(double magnification) {
    // From a held scale of 2.5, a magnification of 3 gives 7.5, cut to 6.
    scale = std::clamp(lastScale * magnification, minScale, maxScale);
}

void PhotoZoom::pinchEnded() {
    lastScale = scale;
    if (scale <= minScale) offset = lastOffset = {};
}

void PhotoZoom::dragChanged(QPointF translation) {
    if (scale > minScale) offset = lastOffset + translation;
}

void PhotoZoom::dragEnded() { lastOffset = offset; }

void PhotoZoom::stepBy(double factor) {
    pinchChanged(factor);
    pinchEnded();
}

}  // namespace saylark::app
