#include "shell/PreparedFonts.hpp"

#include <QGuiApplication>
#include <cmath>

#include "SaylarkCore/export/Brand.hpp"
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

// Metrics.font(weight, size) of the sidebar, the toolbar and the welcome step.
constexpr TextFace kTextFaces[] = {
    {Design::Regular, 13},  {Design::Regular, 14},  {Design::Regular, 15},  {Design::Regular, 17},
    {Design::Medium, 12},   {Design::Medium, 15},   {Design::Semibold, 11}, {Design::Semibold, 15},
    {Design::Semibold, 16}, {Design::Semibold, 17}, {Design::Bold, 15},     {Design::Display, 32},
};
// The welcome step's words in bold (StepRow's **words**) over its regular text.
constexpr TextFace kBoldSpans[] = {{Design::Regular, 17}};
// The source menu's disclosure triangle, which the brand face lacks: it draws
// in the face the font database finds for it.
constexpr TextFace kTriangles[] = {{Design::Regular, 15}};
constexpr char16_t kTriangle[] = u" \u25BE";
// Any letters: a font's engine is made for the first text in it.
constexpr char16_t kLetters[] = u"Aa";

struct SymbolFace {
    double size;
    QFont::Weight weight;
};

// Symbol { size; font.weight }, which grow with the text: the rows' chevrons
// are semibold.
constexpr SymbolFace kSymbols[] = {
    {12, QFont::Normal}, {14, QFont::Normal}, {15, QFont::Normal},   {16, QFont::Normal},
    {18, QFont::Normal}, {20, QFont::Normal}, {14, QFont::DemiBold},
};

// The wordmark's sizes (the sidebar's and the welcome step's), both faces.
constexpr double kWordmarkSizes[] = {22, 30};
// The display controls' letter labels ("A−", "A+"), semibold at a fixed
// size; the theme switch's hidden label has the first.
constexpr int kControlLabelSizes[] = {15, 18};
// Avatar sides (the avatar draws its initials at 0.38 of its side).
constexpr double kAvatarSides[] = {48};

void addDesignFaces(QList<Fonts::FontText>& texts) {
    const QString letters = QString::fromUtf16(kLetters);
    for (const TextFace& face : kTextFaces) texts.append({appFont(face.weight, face.size), letters});
    for (const TextFace& face : kBoldSpans) {
        QFont font = appFont(face.weight, face.size);
        font.setWeight(QFont::Bold);
        texts.append({font, letters});
    }
    for (const TextFace& face : kTriangles)
        texts.append({appFont(face.weight, face.size), QString::fromUtf16(kTriangle)});
    for (double size : kWordmarkSizes) {
        texts.append({Fonts::face(Brand::FontName::wordmarkLight, size), letters});
        texts.append({Fonts::face(Brand::FontName::wordmarkBold, size), letters});
    }
}

void addFixedFonts(QList<Fonts::FontText>& texts, double factor) {
    const QString letters = QString::fromUtf16(kLetters);
    const QString symbols = Symbols::fontFamily();
    const QString glyph = QString::fromUcs4(&Symbols::fallback, 1);
    // Symbol.qml's pixel size is an integer: the scaled size cut to it.
    for (const SymbolFace& symbol : kSymbols) {
        texts.append({Fonts::textFont(symbols, static_cast<int>(symbol.size * factor), symbol.weight), glyph});
    }
    const QString brand = appFont(Design::Semibold, 13).family();
    for (int size : kControlLabelSizes) texts.append({Fonts::textFont(brand, size, QFont::DemiBold), letters});
    for (double side : kAvatarSides) {
        const int size = static_cast<int>(std::lround(side * factor * 0.38));
        texts.append({Fonts::textFont(brand, size, QFont::DemiBold), letters});
    }
    // Texts that set no font of their own (the menu bar's titles).
    texts.append({QGuiApplication::font(), letters});
}

}  // namespace

namespace FirstFrameFonts {

QList<Fonts::FontText> texts() {
    QList<Fonts::FontText> list;
    addDesignFaces(list);
    addFixedFonts(list, DisplayPrefs::instance()->textFactor());
    return list;
}

}  // namespace FirstFrameFonts

}  // namespace saylark::app
