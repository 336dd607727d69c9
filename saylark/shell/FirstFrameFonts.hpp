#pragma once
// The fonts the window's first frame draws, the library's view over a
// library of conversations, at the stored text-size step: the design's text
// faces and sizes, the symbols', the wordmark's and the few fixed fonts of
// the sidebar's controls and avatars (prepareFirstFrameFonts makes their
// engines ahead). Main thread.
#include <QList>

#include "design/Fonts.hpp"

namespace saylark::app {

namespace FirstFrameFonts {
// A text in each font as the views ask for it (before a Text item rounds its
// size); the text holds the characters the font's face lacks, if any.
QList<Fonts::FontText> texts();
}  // namespace FirstFrameFonts

}  // namespace saylark::app
