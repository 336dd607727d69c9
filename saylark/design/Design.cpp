#include "design/Design.hpp"

#include <QLocale>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/export/Brand.hpp"
#include "design/Fonts.hpp"
#include "design/Palette.hpp"

namespace saylark::app {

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

QFont Design::appFont(Weight weight, double size) const { return saylark::app::appFont(weight, size); }

QFont Design::richTextFont(Weight weight, double size) const {
    return saylark::app::richTextFont(weight, size);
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
