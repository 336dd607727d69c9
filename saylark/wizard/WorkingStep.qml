import QtQuick
import QtQuick.Controls
import Saylark.Design

// While the save runs: the whole run's progress and the current phase.
Column {
    id: step
    objectName: "workingStep"
    // The flow (an ExtractFlowType; tests hand in a stand-in).
    required property var flow
    spacing: Metrics.xl
    topPadding: 60

    Text {
        text: qsTr("Saving\u2026")
        color: AppPalette.ink
        font: Metrics.font(Design.Display, 32)
    }
    Rectangle {
        objectName: "progressBar"
        width: parent.width
        height: 10
        radius: 5
        color: AppPalette.fill
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, step.flow.fraction))
            height: parent.height
            radius: parent.radius
            color: AppPalette.accentFixed
            Behavior on width { NumberAnimation { duration: 120 } }
        }
        Accessible.role: Accessible.ProgressBar
        Accessible.name: step.flow.phase
    }
    Text {
        objectName: "phaseText"
        width: parent.width
        text: step.flow.phase
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppPalette.inkSecondary
        font: Metrics.font(Design.Semibold, 17)
    }
    Text {
        width: parent.width
        text: qsTr("Long conversations take a minute. You can leave this open.")
        wrapMode: Text.Wrap
        color: AppPalette.inkMuted
        font: Metrics.font(Design.Regular, 15)
    }
}
