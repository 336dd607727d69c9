/*
 * Replaces the system clipboard's content, for C++ callers directly and for QML through
 * PasteboardHelper; a QGuiApplication must exist before either is called.
 */
#include "services/Pasteboard.hpp"

#include <QClipboard>
#include <QGuiApplication>

namespace saylark::app::Pasteboard {

void copyText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

}  // namespace saylark::app::Pasteboard

namespace saylark::app {

void PasteboardHelper::copyText(const QString& text) { Pasteboard::copyText(text); }

}  // namespace saylark::app
