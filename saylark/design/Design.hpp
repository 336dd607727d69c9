#pragma once
// The design system's fonts for QML, registered as the singleton `Design`:
// its font weights (for C++ and QML, as `Design.Medium`), the font of each at
// the stored text size, the wordmark's faces, and the two text helpers the
// avatars and eyebrows use. The colours are `AppPalette`'s, the dates
// `DateFormats`', the counts `CountTexts`'. Main thread.
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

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
    // The initials shown in an avatar without a picture.
    Q_INVOKABLE QString initials(const QString& name) const;
    // Upper case without the locale's special rules.
    Q_INVOKABLE QString upperCased(const QString& text) const;
};

}  // namespace saylark::app
