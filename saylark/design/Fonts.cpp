#include "design/Fonts.hpp"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QGuiApplication>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "SaylarkCore/export/Brand.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"
#include "design/DisplayPrefs.hpp"

namespace saylark::app {
namespace {

struct RegisteredFace {
    QString family;
    QString style;
    int weight = 400;
};

// Registers the ".ttf" files of one resource folder, each named by its face's
// PostScript name ("Inter-SemiBold"), as the faces of their first family.
void registerFolder(const char* name, QHash<QString, RegisteredFace>& faces) {
    const QDir folder(QString::fromStdString((ResourcePaths::brandAssets() / name).string()));
    for (const QString& file : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(folder.filePath(file));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        if (!families.isEmpty()) faces.insert(QFileInfo(file).completeBaseName(), RegisteredFace{families.first()});
    }
}

// PostScript name → the family, style and weight Qt knows the face by. Filled
// once. A PostScript name is the family's name without spaces, a hyphen and
// the style's name; the database, asked once every file is in (each
// registration empties it), tells the style's weight and whether it is the
// face's style at all.
const QHash<QString, RegisteredFace>& registeredFaces() {
    static const QHash<QString, RegisteredFace> faces = [] {
        QHash<QString, RegisteredFace> map;
        registerFolder("Fonts", map);
        registerFolder("Symbols", map);
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QString style = it.key().section(QLatin1Char('-'), 1);
            const int weight = QFontDatabase::weight(it->family, style);
            if (style.isEmpty() || weight < 0) continue;
            it->style = style;
            it->weight = weight;
        }
        return map;
    }();
    return faces;
}

// The registered face with this PostScript name, or null.
const RegisteredFace* findFace(std::string_view postScriptName) {
    const auto& faces = registeredFaces();
    const auto it = faces.find(QString::fromUtf8(postScriptName.data(), static_cast<qsizetype>(postScriptName.size())));
    return it != faces.end() ? &*it : nullptr;
}

constexpr std::string_view kWeightFaces[] = {Brand::FontName::regular, Brand::FontName::medium,
                                             Brand::FontName::semibold, Brand::FontName::bold,
                                             Brand::FontName::displayBold};

}  // namespace

namespace Fonts {

bool registerBrandFonts() { return !registeredFaces().isEmpty(); }

QString family(std::string_view postScriptName) {
    const RegisteredFace* found = findFace(postScriptName);
    return found ? found->family : QString();
}

QFont face(std::string_view postScriptName, double pointSize) {
    QFont font = qGuiApp ? QGuiApplication::font() : QFont();
    if (const RegisteredFace* found = findFace(postScriptName)) {
        font.setFamilies({found->family});
        font.setStyleName(found->style);
        font.setWeight(static_cast<QFont::Weight>(found->weight));
    }
    // Sizes are in device-independent pixels, as on screens of 96 dots per
    // inch: a Qt point is 4/3 of such a pixel.
    font.setPointSizeF(std::max(pointSize, 1.0) * kPointsPerPixel);
    return font;
}

QFont textFont(const QString& family, int pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    if (!family.isEmpty()) font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void prepareEngines(const QList<FontText>& texts) {
    for (const FontText& text : texts) {
        QFont font = text.font;
        if (font.pointSizeF() > 0) font.setPointSizeF(std::round(font.pointSizeF() * 2) / 2);
        // A Text item's layout reads the line height and the bearings, and
        // shapes its characters with the engine of each face they need.
        const QFontMetricsF metrics(font);
        metrics.height();
        metrics.minRightBearing();
        QTextLayout layout(text.text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    }
}

}  // namespace Fonts

QFont appFont(Design::Weight weight, double size) {
    const auto index = std::clamp(static_cast<int>(weight), 0, 4);
    return Fonts::face(kWeightFaces[index], size * DisplayPrefs::instance()->textFactor());
}

QFont richTextFont(Design::Weight weight, double size) {
    QFont font = appFont(weight, size);
    font.setStyleName(QString());
    return font;
}

}  // namespace saylark::app
