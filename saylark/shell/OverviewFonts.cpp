#include "shell/PreparedFonts.hpp"

#include <QGuiApplication>
#include <cmath>

#include "design/Design.hpp"
#include "design/DisplayPrefs.hpp"
#include "design/Fonts.hpp"
#include "design/Symbols.hpp"

namespace saylark::app {
namespace {

struct TextFace {
    Design::Weight weight;
    double size;
};

// Metrics.font(weight, size) of the Overview: the numbers' values.
constexpr TextFace kTextFaces[] = {{Design::Display, 28}};

struct SymbolSize {
    double size;
    bool followsText;
};

// Symbol { size; followsText }: the header's and the busiest day's symbols,
// the section picker's (fixed), the "Find again" badges' (0.42 of a side of
// 40, fixed).
constexpr SymbolSize kSymbols[] = {{13, true}, {16, true}, {13, false}, {16, false}};

struct FixedFace {
    Design::Weight face;  // whose family
    int pixelSize;
    QFont::Weight weight;
};

// The toolbar's title and the section picker's labels: one size at every
// text step.
constexpr FixedFace kFixedFaces[] = {{Design::Semibold, 15, QFont::DemiBold}, {Design::Medium, 13, QFont::Medium}};
// The header's avatars (the avatar draws its initials at 0.38 of its side).
constexpr double kAvatarSide = 64;
// The month chart's labels, in the application's default face.
constexpr double kChartLabelPixels = 11;
// Any letters and digits: a font's engine is made for the first text in it.
constexpr char16_t kLetters[] = u"Aa0";

}  // namespace

namespace OverviewFonts {

QList<Fonts::FontText> texts() {
    const double factor = DisplayPrefs::instance()->textFactor();
    const QString letters = QString::fromUtf16(kLetters);
    QList<Fonts::FontText> list;
    for (const TextFace& face : kTextFaces) list.append({appFont(face.weight, face.size), letters});
    const QString glyph = QString::fromUcs4(&Symbols::fallback, 1);
    for (const SymbolSize& symbol : kSymbols) {
        // Symbol.qml's pixel size is an integer: the scaled size cut to it.
        const int size = static_cast<int>(symbol.size * (symbol.followsText ? factor : 1));
        list.append({Fonts::textFont(Symbols::fontFamily(), size, QFont::Normal), glyph});
    }
    for (const FixedFace& face : kFixedFaces) {
        list.append({Fonts::textFont(appFont(face.face, 13).family(), face.pixelSize, face.weight), letters});
    }
    const int initials = static_cast<int>(std::lround(kAvatarSide * factor * 0.38));
    list.append({Fonts::textFont(appFont(Design::Semibold, 13).family(), initials, QFont::DemiBold), letters});
    const int label = static_cast<int>(std::lround(kChartLabelPixels * factor));
    list.append({Fonts::textFont(QString(), label, QFont::Normal), letters});
    return list;
}

}  // namespace OverviewFonts

}  // namespace saylark::app
