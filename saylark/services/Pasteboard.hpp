#pragma once
// Every copy of the application goes through here: the clipboard is cleared,
// then given the text as plain text only. The primary selection is left alone.
// Main thread only.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace saylark::app::Pasteboard {

void copyText(const QString& text);

}  // namespace saylark::app::Pasteboard

namespace saylark::app {

// QML face of Pasteboard, the singleton `Pasteboard`.
class PasteboardHelper : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Pasteboard)
    QML_SINGLETON
public:
    static PasteboardHelper* create(QQmlEngine*, QJSEngine*) { return new PasteboardHelper(); }
    Q_INVOKABLE void copyText(const QString& text);
};

}  // namespace saylark::app
