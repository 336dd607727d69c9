#pragma once
// The fonts whose engines are made before a view first draws them, as tables
// of a text in each font as the views ask for it (before a Text item rounds
// its size; the text holds the characters the font's face lacks, if any), at
// the stored text-size step. Main thread.
#include <QList>

#include "design/Fonts.hpp"

namespace saylark::app {

// The window's first frame, the library's view over a library of
// conversations: the design's text faces and sizes, the symbols', the
// wordmark's and the few fixed fonts of the sidebar's controls and avatars.
// prepareFirstFrameFonts makes them before the window.
namespace FirstFrameFonts {
QList<Fonts::FontText> texts();
}  // namespace FirstFrameFonts

// What a conversation screen's first frame draws beyond those: its toolbar
// (the title, the section picker) and the Overview, in a conversation whose
// names and texts are in the Latin script. prepareAfterFirstFrame makes them
// once the window is on screen, so the first conversation shown does not wait
// for them.
namespace OverviewFonts {
QList<Fonts::FontText> texts();
}  // namespace OverviewFonts

}  // namespace saylark::app
