#pragma once
// "Save a copy…" of the photo viewer: copies the photo's file to the place
// the user chose, written under a temporary name there and renamed, so a
// failure leaves nothing half-written. A folder as the destination, or the
// photo's own file, is refused.
//
// Main thread; the files are small (one photo).
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

namespace PhotoCopy {
// The empty text on success, else the sentence to show.
QString save(const QString& source, const QString& destination);
}  // namespace PhotoCopy

// QML face: the singleton `FileCopy`.
class PhotoCopyHelper : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FileCopy)
    QML_SINGLETON
public:
    static PhotoCopyHelper* create(QQmlEngine*, QJSEngine*) { return new PhotoCopyHelper(); }
    Q_INVOKABLE QString saveCopy(const QString& source, const QUrl& destination) const {
        return PhotoCopy::save(source, destination.toLocalFile());
    }
};

}  // namespace saylark::app
