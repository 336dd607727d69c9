#pragma once
// The brand faces and the symbol face: their registration with Qt, the face of each of the
// design system's weights (Design::Weight, `Design.Medium` in QML) and the
// font of a text at the stored text-size step. The faces are registered
// once, from any thread; the fonts and their engines are made on the main
// thread.
#include <QFont>
#include <QList>
#include <QString>
#include <string_view>

#include "design/Design.hpp"

namespace saylark::app {
namespace Fonts {

// Qt points per device-independent pixel (the unit of every size here).
inline constexpr double kPointsPerPixel = 0.75;
// Registers the brand faces and the symbol face of the resource folder with
// QFontDatabase, once; true when at least one face was registered.
// Thread-safe; later calls return the first answer.
bool registerBrandFonts();
// The family of the registered face with this PostScript name; empty when
// there is none.
QString family(std::string_view postScriptName);
// The brand face with this PostScript name at `pointSize` pixels, unscaled; the
// application's default font at that size when the face is not registered.
QFont face(std::string_view postScriptName, double pointSize);
// The font of a Text item that sets these over its default font (the
// application's): a family (none: the default's), a pixel size and a weight.
QFont textFont(const QString& family, int pixelSize, QFont::Weight weight);
// A text in a font.
struct FontText {
    QFont font;
    QString text;
    friend bool operator==(const FontText&, const FontText&) = default;
};
// Makes the font engines that Text items drawing these texts take, on this
// thread (Qt keeps its font engines per thread, so only the thread that draws
// gains): each size rounded to half a point, as a Text item rounds it, and
// each text laid out, which loads the faces standing in for characters its
// font lacks too.
void prepareEngines(const QList<FontText>& texts);

}  // namespace Fonts

// The font of one text: the face of `weight` at size × the factor of the
// stored text-size step.
QFont appFont(Design::Weight weight, double size);
// The same for rich text whose spans change the weight: the family without
// the face's style name, which would otherwise win over every span's weight.
QFont richTextFont(Design::Weight weight, double size);

}  // namespace saylark::app
