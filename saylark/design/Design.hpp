#pragma once
// The design system's functions: the font helper over the brand faces, scaled
// by the text-size step; the year range of two dates; the colour of a topic.
// Registered with QML as the singleton `Design`.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <string_view>

#include "SaylarkCore/base/Date.hpp"
#include "SaylarkCore/archive/Records.hpp"

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

enum class AppFontWeight { regular = 0, medium = 1, semibold = 2, bold = 3, display = 4 };

namespace Fonts {
// Qt points per device-independent pixel (the unit of every size here).
inline constexpr double kPointsPerPixel = 0.75;
// Registers the brand faces of the resource folder with QFontDatabase, once;
// true when at least one face was registered. Thread-safe; later calls return
// the first answer.
bool registerBrandFonts();
// The brand face with this PostScript name at `pointSize` pixels, unscaled; the
// application's default font at that size when the face is not registered.
QFont face(std::string_view postScriptName, double pointSize);
}  // namespace Fonts

// The font of one text: the face of `weight` at size × the factor of the
// stored text-size step.
QFont appFont(AppFontWeight weight, double size);
// The same for rich text whose spans change the weight: the family without
// the face's style name, which would otherwise win over every span's weight.
QFont richTextFont(AppFontWeight weight, double size);

// "2021" for dates in one year of the current calendar, "2019–2024" otherwise
// (always the year of `first` first).
QString yearRangeText(Date first, Date last);

// inkMuted for an everyday topic, else the topic colour at id modulo 8.
QColor topicColor(bool isEveryday, qint64 id);
QColor topicColor(const Topic& topic);

// "1 message", "1,234 messages": the count with the user's locale's grouping.
QString messageCountText(qint64 count);
// "1 conversation", "12 conversations": the same for sessions.
QString conversationCountText(qint64 count);

class Design : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Weight { Regular = 0, Medium = 1, Semibold = 2, Bold = 3, Display = 4 };
    Q_ENUM(Weight)

    static Design* create(QQmlEngine*, QJSEngine*) { return new Design(); }

    Q_INVOKABLE QFont appFont(int weight, double size) const;
    Q_INVOKABLE QFont richTextFont(int weight, double size) const;
    // The wordmark's faces at an exact size (never scaled).
    Q_INVOKABLE QFont wordmarkFont(bool bold, double size) const;
    // Dates as seconds since 2001-01-01 UTC.
    Q_INVOKABLE QString yearRangeText(double first, double last) const;
    Q_INVOKABLE QColor topicColor(bool isEveryday, qint64 id) const;
    // The initials shown in an avatar without a picture.
    Q_INVOKABLE QString initials(const QString& name) const;
    // Upper case without the locale's special rules.
    Q_INVOKABLE QString upperCased(const QString& text) const;
    // "1,234 messages" in the user's locale.
    Q_INVOKABLE QString messageCountText(qint64 count) const;
    // The shared date formats (dates as seconds since 2001-01-01 UTC).
    Q_INVOKABLE QString longDay(double seconds) const;
    Q_INVOKABLE QString shortDay(double seconds) const;
    Q_INVOKABLE QString time(double seconds) const;
    Q_INVOKABLE QString mediumDate(double seconds) const;
    Q_INVOKABLE QString dateTime(double seconds) const;
};

}  // namespace saylark::app
