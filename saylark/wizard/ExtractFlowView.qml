import QtQuick
import QtQuick.Controls.Basic
import Saylark

// The save wizard's frame: one step at a time in a scrolled column at most
// 720 wide, centred, with the last failure's sentence under the step. All
// state is the flow's; this view can be rebuilt at any time.
Rectangle {
    id: view
    objectName: "extractFlowView"
    required property ExtractFlowType flow
    // The title in the window's detail toolbar.
    property Component toolbarLeading: Component {
        Text {
            objectName: "toolbarTitle"
            text: qsTr("Save a conversation")
            elide: Text.ElideRight
            color: AppPalette.ink
            font: Metrics.font(Design.Semibold, 15)
        }
    }
    color: AppPalette.background

    Component.onCompleted: flow.handleAppear()
    Component.onDestruction: flow.handleDisappear()

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        Item {
            width: scroll.availableWidth
            implicitHeight: column.implicitHeight + 2 * Metrics.xxxl
            Column {
                id: column
                x: Math.max(0, (parent.width - width) / 2)
                y: Metrics.xxxl
                width: Math.min(parent.width, 720) - 2 * Metrics.xxxl
                spacing: Metrics.xxl
                Loader {
                    id: stepLoader
                    objectName: "stepLoader"
                    width: parent.width
                    sourceComponent: [welcome, access, pick, working, done][view.flow.step]
                }
                Text {
                    objectName: "errorNote"
                    visible: view.flow.error !== ""
                    width: parent.width
                    text: view.flow.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppPalette.dark ? "#FF9A6B" : "#B4421A"
                    font: Metrics.font(Design.Medium, 15)
                }
            }
        }
    }
    Component { id: welcome; WelcomeStep { flow: view.flow } }
    Component { id: access; AccessStep { flow: view.flow } }
    Component { id: pick; PickStep { flow: view.flow } }
    Component { id: working; WorkingStep { flow: view.flow } }
    Component { id: done; DoneStep { flow: view.flow } }
}
