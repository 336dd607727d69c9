import QtQuick
import Saylark.Design

// A message's words: read-only, selectable by dragging, always plain text (a
// foreign archive's markup shows as typed), wrapped to at most maxWidth.
TextEdit {
    id: text
    property real maxWidth: 400
    // Set here, not as font.italic by a user: a binding on a part of the font
    // would drop the whole font binding, and with it the text size.
    property bool italic: false
    width: Math.min(implicitWidth, maxWidth)
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    persistentSelection: false
    selectionColor: Qt.alpha(AppPalette.accent, 0.35)
    selectedTextColor: color
    font: {
        const f = Metrics.font(Design.Regular, 17)
        f.italic = italic
        return f
    }
    activeFocusOnPress: false
}
