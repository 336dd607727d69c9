#include "design/Fonts.hpp"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <algorithm>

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

// PostScript name → the family and style Qt knows the face by. Filled once.
const QHash<QString, RegisteredFace>& registeredFaces() {
    static const QHash<QString, RegisteredFace> faces = [] {
        QHash<QString, RegisteredFace> map;
        const QDir folder(QString::fromStdString((ResourcePaths::brandAssets() / "Fonts").string()));
        for (const QString& file : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
            const QString path = folder.filePath(file);
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) continue;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) continue;
            const QRawFont raw(path, 12);
            // The files are named by their faces' PostScript names.
            map.insert(QFileInfo(file).completeBaseName(),
                       RegisteredFace{families.first(), raw.styleName(), raw.isValid() ? raw.weight() : 400});
        }
        return map;
    }();
    return faces;
}

constexpr std::string_view kWeightFaces[] = {Brand::FontName::regular, Brand::FontName::medium,
                                             Brand::FontName::semibold, Brand::FontName::bold,
                                             Brand::FontName::displayBold};

}  // namespace

namespace Fonts {

bool registerBrandFonts() { return !registeredFaces().isEmpty(); }

QFont face(std::string_view postScriptName, double pointSize) {
    QFont font = qGuiApp ? QGuiApplication::font() : QFont();
    const auto& faces = registeredFaces();
    const auto it = faces.find(QString::fromUtf8(postScriptName.data(), static_cast<qsizetype>(postScriptName.size())));
    if (it != faces.end()) {
        font.setFamilies({it->family});
        font.setStyleName(it->style);
        font.setWeight(static_cast<QFont::Weight>(it->weight));
    }
    // Sizes are in device-independent pixels, as on screens of 96 dots per
    // inch: a Qt point is 4/3 of such a pixel.
    font.setPointSizeF(std::max(pointSize, 1.0) * kPointsPerPixel);
    return font;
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
