#include "design/Design.hpp"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QRawFont>
#include <algorithm>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/export/Brand.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "SaylarkCore/platform/ResourcePaths.hpp"
#include "design/DateFormats.hpp"
#include "design/DisplayPrefs.hpp"
#include "design/Palette.hpp"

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

QFont appFont(AppFontWeight weight, double size) {
    const auto index = std::clamp(static_cast<int>(weight), 0, 4);
    return Fonts::face(kWeightFaces[index], size * DisplayPrefs::instance()->textFactor());
}

QFont richTextFont(AppFontWeight weight, double size) {
    QFont font = appFont(weight, size);
    font.setStyleName(QString());
    return font;
}

QString yearRangeText(Date first, Date last) {
    const CurrentCalendar calendar;
    const int a = calendar.year(first);
    const int b = calendar.year(last);
    if (a == b) return QString::number(a);
    return QString::number(a) + QChar(0x2013) + QString::number(b);
}

QColor topicColor(bool isEveryday, qint64 id) {
    if (isEveryday) return Palette::instance()->inkMuted();
    return Palette::instance()->topicColorAt(id);
}

QColor topicColor(const Topic& topic) { return topicColor(topic.isEveryday, topic.id); }

QString messageCountText(qint64 count) {
    const QString number = QLocale().toString(count);
    return count == 1 ? QObject::tr("%1 message").arg(number) : QObject::tr("%1 messages").arg(number);
}

QString conversationCountText(qint64 count) {
    const QString number = QLocale().toString(count);
    return count == 1 ? QObject::tr("%1 conversation").arg(number) : QObject::tr("%1 conversations").arg(number);
}

QFont Design::appFont(int weight, double size) const {
    return saylark::app::appFont(static_cast<AppFontWeight>(std::clamp(weight, 0, 4)), size);
}

QFont Design::richTextFont(int weight, double size) const {
    return saylark::app::richTextFont(static_cast<AppFontWeight>(std::clamp(weight, 0, 4)), size);
}

QFont Design::wordmarkFont(bool bold, double size) const {
    return Fonts::face(bold ? Brand::FontName::wordmarkBold : Brand::FontName::wordmarkLight, size);
}

QString Design::yearRangeText(double first, double last) const {
    return saylark::app::yearRangeText(Date{first}, Date{last});
}

QColor Design::topicColor(bool isEveryday, qint64 id) const { return saylark::app::topicColor(isEveryday, id); }

QString Design::initials(const QString& name) const {
    return QString::fromStdString(Participant::initialsOf(name.toStdString()));
}

QString Design::upperCased(const QString& text) const { return QLocale::c().toUpper(text); }

QString Design::messageCountText(qint64 count) const { return saylark::app::messageCountText(count); }

QString Design::longDay(double seconds) const { return DateFormats::shared().longDay(Date{seconds}); }
QString Design::shortDay(double seconds) const { return DateFormats::shared().shortDay(Date{seconds}); }
QString Design::time(double seconds) const { return DateFormats::shared().time(Date{seconds}); }
QString Design::mediumDate(double seconds) const { return DateFormats::shared().mediumDate(Date{seconds}); }
QString Design::dateTime(double seconds) const { return DateFormats::shared().dateTime(Date{seconds}); }

}  // namespace saylark::app
