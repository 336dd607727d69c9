#pragma once
// The design system's functions for QML, registered as the singleton `Design`:
// its font weights (for C++ and QML, as `Design.Medium`) and the fonts of
// each, the shared date texts, the colour of a topic and the count texts.
// Main thread.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "SaylarkCore/base/Date.hpp"
#include "SaylarkCore/archive/Records.hpp"
#include "design/DateFormats.hpp"

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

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
    // The weights of the brand faces.
    enum Weight {
        Regular,   // body text
        Medium,    // labels and buttons
        Semibold,  // titles
        Bold,      // strong titles
        Display,   // the large titles, in the display cut of the face
    };
    Q_ENUM(Weight)
    static Design* create(QQmlEngine*, QJSEngine*) { return new Design(); }

    Q_INVOKABLE QFont appFont(saylark::app::Design::Weight weight, double size) const;
    Q_INVOKABLE QFont richTextFont(saylark::app::Design::Weight weight, double size) const;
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
