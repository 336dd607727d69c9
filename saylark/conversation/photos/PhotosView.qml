import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation

// The "Photos" page: every photo and video of the conversation as square
// thumbnails, oldest first, in as many columns of at least 104 points as fit,
// 3 points apart (the gap is part of each cell). The grid is one stop in the
// Tab order; arrows move the current cell inside it, Return or a click opens
// it in the viewer. The page takes the focus when it shows and hands it to
// the grid, so the keys work at once. Until its thumbnail is decoded a cell
// shows the placeholder the model chose for it (a plain surface while the
// picture is on its way).
FocusScope {
    id: page
    objectName: "photosView"
    property ConversationModelType conversation
    readonly property string title: qsTr("Photos")
    readonly property real cellSize: cells.cellSize(width)
    readonly property int columns: Math.max(1, Math.round((width + 3) / cellSize))
    readonly property alias grid: grid
    // The thumbnails' size in pixels: a cell's picture drawn pixel for pixel.
    readonly property size thumbnailSize: Qt.size(Math.ceil((cellSize - 3) * Screen.devicePixelRatio),
                                                  Math.ceil((cellSize - 3) * Screen.devicePixelRatio))
    // Opens the viewer of a cell: message index, attachment index.
    signal openPhoto(int message, int attachment)

    Rectangle { anchors.fill: parent; color: AppPalette.background }

    PhotoGridModel { id: cells; conversation: page.conversation }
    StackView.onActivated: page.forceActiveFocus()

    GridView {
        id: grid
        objectName: "photoGrid"
        // The last column's gap lies outside the page.
        width: parent.width + 3
        height: parent.height
        clip: true
        focus: true
        activeFocusOnTab: true
        model: cells
        cellWidth: page.cellSize
        cellHeight: page.cellSize
        reuseItems: true
        cacheBuffer: page.cellSize * 2
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { x: page.width - width }
        // The current item is one of this grid's cells; Qt 6.4's linter types GridView.currentItem as a bare Item.
        // qmllint disable type
        Keys.onReturnPressed: if (currentIndex >= 0) currentItem.open()
        Keys.onEnterPressed: if (currentIndex >= 0) currentItem.open()
        // qmllint enable type
        Component.onCompleted: currentIndex = -1
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0

        delegate: Item {
            id: cell
            required property int index
            required property int messageIndex
            required property int attachmentIndex
            required property bool isVideo
            required property string name
            required property string placeholder
            // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
            // qmllint disable unqualified
            readonly property real side: page.cellSize - 3
            width: page.cellSize
            height: page.cellSize
            function open() { page.openPhoto(Number(messageIndex), Number(attachmentIndex)) }
            // qmllint enable unqualified
            Accessible.role: Accessible.Button
            Accessible.name: name
            Accessible.description: qsTr("Opens the photo")

            Rectangle {
                width: cell.side
                height: cell.side
                color: AppPalette.surface
                Loader {
                    anchors.centerIn: parent
                    active: thumb.status !== Image.Ready && cell.placeholder !== "neutral"
                    sourceComponent: placeholderLabel
                }
                Image {
                    id: thumb
                    objectName: "photoThumb"
                    anchors.fill: parent
                    asynchronous: true
                    cache: false
                    fillMode: Image.PreserveAspectCrop
                    // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                    // qmllint disable unqualified
                    sourceSize: page.thumbnailSize
                    source: page.conversation ? page.conversation.images.preview(cell.messageIndex, cell.attachmentIndex) : ""
                    // qmllint enable unqualified
                }
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.color: AppPalette.accent
                    border.width: 3
                    visible: cell.GridView.view.activeFocus && cell.GridView.view.currentIndex === cell.index
                }
            }
            Component {
                id: placeholderLabel
                Column {
                    objectName: "cellPlaceholder"
                    spacing: Metrics.xs
                    // Qt 6.4's linter reads ids outside a component as unqualified; this binding must stay live.
                    readonly property var texts: cell.placeholder === "video" ? ["video", qsTr("Video")] // qmllint disable unqualified
                        : cell.placeholder === "inCloud" ? ["icloud", qsTr("In iCloud")]
                        : ["exclamationmark.triangle", qsTr("Not shown")]
                    Symbol { anchors.horizontalCenter: parent.horizontalCenter; name: parent.texts[0]; size: 20; color: AppPalette.inkMuted }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.texts[1]
                        color: AppPalette.inkMuted
                        font: Metrics.font(Design.Medium, 12)
                    }
                }
            }
        }
        // One handler for every cell: a cell made while scrolling carries none.
        TapHandler {
            onTapped: eventPoint => {
                const index = grid.indexAt(eventPoint.position.x + grid.contentX, eventPoint.position.y + grid.contentY)
                if (index < 0) return
                grid.currentIndex = index
                grid.currentItem.open()
            }
        }
    }
}
