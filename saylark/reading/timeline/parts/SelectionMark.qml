import QtQuick
import Saylark.Design

// The selection mode's mark beside a row: a filled accent check when selected.
Symbol {
    property bool selected: false
    name: selected ? "checkmark.circle.fill" : "circle"
    size: 22
    color: selected ? AppPalette.accentFixed : AppPalette.inkMuted
}
