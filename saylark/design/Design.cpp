/*
 * Passes QML's requests for fonts, initials and upper case on to the shared font functions, the
 * core and Qt's C locale, keeping no state of its own.
 */
#include "design/Design.hpp"

#include <QLocale>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/export/Brand.hpp"
#include "design/Fonts.hpp"

namespace saylark::app {

// The full qualification reaches the free function; a bare appFont would call this method again.
QFont Design::appFont(Weight weight, double size) const { return saylark::app::appFont(weight, size); }

QFont Design::richTextFont(Weight weight, double size) const { return saylark::app::richTextFont(weight, size); }

QFont Design::wordmarkFont(bool bold, double size) const {
    return Fonts::face(bold ? Brand::FontName::wordmarkBold : Brand::FontName::wordmarkLight, size);
}

QString Design::initials(const QString& name) const {
    return QString::fromStdString(Participant::initialsOf(name.toStdString()));
}

QString Design::upperCased(const QString& text) const { return QLocale::c().toUpper(text); }

}  // namespace saylark::app
