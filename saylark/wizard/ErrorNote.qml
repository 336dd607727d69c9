import QtQuick
import Saylark.Design

// The sentence of the wizard's last failure, under the current step.
Text {
    objectName: "errorNote"
    visible: text !== ""
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: AppPalette.dark ? "#FF9A6B" : "#B4421A"
    font: Metrics.font(Design.Medium, 15)
}
