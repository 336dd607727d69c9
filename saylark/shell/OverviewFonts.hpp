#pragma once
// The fonts a conversation screen's first frame draws beyond the window's
// first frame's (FirstFrameFonts): its toolbar (the title, the section
// picker) and the Overview, in a conversation whose names and texts are in
// the Latin script, at the stored text-size step. prepareAfterFirstFrame
// makes their engines once the window is on screen, so the first
// conversation shown does not wait for them. Main thread.
#include <QList>

#include "design/Fonts.hpp"

namespace saylark::app {

namespace OverviewFonts {
// A text in each font as the views ask for it (before a Text item rounds its
// size); the text holds the characters the font's face lacks, if any.
QList<Fonts::FontText> texts();
}  // namespace OverviewFonts

}  // namespace saylark::app
