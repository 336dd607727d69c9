import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Wizard

// The save wizard's frame: one step at a time in a scrolled column at most
// 720 wide, centred, with the last failure's sentence under the step (the
// pick step is a list of its own, spanning the frame, with the same column).
// All state is the flow's; this view can be rebuilt at any time.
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

    readonly property bool picking: flow.step === ExtractFlowType.Pick
    readonly property real columnWidth: Math.min(width, 720) - 2 * Metrics.xxxl

    // Scrolls the frame just enough that `item` shows whole (with the
    // column's bottom inset below it).
    function reveal(item) {
        const flick = scroll.contentItem
        if (!item || !item.visible || !flick) return
        column.forceLayout()  // the new sentence's place and the content's height
        const top = item.mapToItem(flick.contentItem, 0, 0).y
        const bottom = top + item.height + Metrics.xxxl
        const most = Math.max(0, flick.contentHeight - flick.height)
        if (bottom > flick.contentY + flick.height) flick.contentY = Math.min(most, bottom - flick.height)
        if (top < flick.contentY) flick.contentY = Math.max(0, top - Metrics.xxxl)
    }

    ScrollView {
        id: scroll
        visible: !view.picking
        anchors.fill: parent
        contentWidth: availableWidth
        Item {
            width: scroll.availableWidth
            implicitHeight: column.implicitHeight + 2 * Metrics.xxxl
            Column {
                id: column
                x: Math.max(0, (parent.width - width) / 2)
                y: Metrics.xxxl
                width: view.columnWidth
                spacing: Metrics.xxl
                // The first step is read with the window, the others the
                // first time they show.
                Loader {
                    id: stepLoader
                    objectName: "stepLoader"
                    width: parent.width
                    readonly property int step: view.flow.step
                    onStepChanged: show()
                    Component.onCompleted: show()
                    function show() {
                        if (step === ExtractFlowType.Welcome)
                            sourceComponent = welcome
                        else
                            setSource(step === ExtractFlowType.Pick ? "" : ["", "AccessStep.qml", "", "WorkingStep.qml", "DoneStep.qml"][step],
                                      { flow: view.flow })
                    }
                }
                ErrorNote {
                    id: errorNote
                    width: parent.width
                    text: view.flow.error
                    // A failure's sentence is brought into view once laid out.
                    // Qt 6.4's type files declare Qt.callLater as a value, not a method.
                    onTextChanged: if (errorNote.text !== "") Qt.callLater(view.reveal, errorNote) // qmllint disable type
                }
            }
        }
    }
    // The pick step scrolls itself: its rows are made only where they show.
    // Qt 6.4's linter reads ids outside a component as unqualified; these bindings must stay live.
    // qmllint disable unqualified
    // Read the first time it shows, not with the window.
    Loader {
        objectName: "pickLoader"
        anchors.fill: parent
        active: view.picking
        Component.onCompleted: setSource("PickStep.qml", {
            flow: view.flow,
            columnWidth: Qt.binding(() => view.columnWidth),
            topInset: Metrics.xxxl,
            bottomInset: Metrics.xxxl
        })
    }
    Component { id: welcome; WelcomeStep { flow: view.flow } }
    // qmllint enable unqualified
}
