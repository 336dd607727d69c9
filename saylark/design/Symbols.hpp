#pragma once
// Symbol names, as the records and views name them ("trash", "fork.knife"),
// drawn with glyphs of the Material Icons font that Debian ships, in our copy
// of it under the family "Saylark Symbols" (the brand's resource folder). One table
// maps every name the application shows (view symbols, the topic engine's and
// the area table's symbols, collections) to its glyph; a name not in the
// table gets a neutral dot, so a symbol a later version stores still draws.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <string_view>

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

namespace Symbols {
// The glyph's code point for a symbol name, or the fallback's.
char32_t codePoint(std::string_view name);
// True when the name has its own glyph (not the fallback).
bool isKnown(std::string_view name);
inline constexpr char32_t fallback = 0xE061;  // a filled dot
// The family name of the icon font, once it is registered.
QString fontFamily();
// Registers the icon font with QFontDatabase; true when it is available.
bool registerFont();
}  // namespace Symbols

// The table to QML: `Symbols.glyph("trash")` and `Symbols.family`.
class SymbolFont : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    static SymbolFont* create(QQmlEngine*, QJSEngine*) { return new SymbolFont(); }
    QString family() const { return Symbols::fontFamily(); }
    Q_INVOKABLE QString glyph(const QString& name) const;
};

}  // namespace saylark::app
