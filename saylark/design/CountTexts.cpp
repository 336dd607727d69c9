/*
 * Puts the locale's form of a number into a translatable text, with a singular for exactly 1 and
 * the plural for every other count, zero included.
 */
#include "design/CountTexts.hpp"

#include <QLocale>
#include <QObject>

namespace saylark::app {

QString messageCountText(qint64 count) {
    const QString number = QLocale().toString(count);
    return count == 1 ? QObject::tr("%1 message").arg(number) : QObject::tr("%1 messages").arg(number);
}

QString conversationCountText(qint64 count) {
    const QString number = QLocale().toString(count);
    return count == 1 ? QObject::tr("%1 conversation").arg(number) : QObject::tr("%1 conversations").arg(number);
}

}  // namespace saylark::app
