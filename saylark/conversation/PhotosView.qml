import QtQuick
import QtQuick.Controls
import Saylark

// The "Photos" page: every photo and video of the conversation as square
// thumbnails, oldest first, in as many columns of at least 104 points as fit,
// 3 points apart (the gap is part of each cell). Arrows move the current cell,
// Return or a click opens it in the viewer. The page takes the focus when it
// shows and hands it to the grid, so the keys work at once.
FocusScope {
    id: page
    objectName: "photosView"
    property ConversationModelType conversation
    readonly property string title: qsTr("Photos")
    readonly property real cellSize: cells.cellSize(width)
    readonly property int columns: Math.max(1, Math.round((width + 3) / cellSize))
    readonly property alias grid: grid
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
        model: cells
        cellWidth: page.cellSize
        cellHeight: page.cellSize
        reuseItems: true
        cacheBuffer: page.cellSize * 2
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { x: page.width - width }
        Keys.onReturnPressed: if (currentIndex >= 0) currentItem.open()
        Keys.onEnterPressed: if (currentIndex >= 0) currentItem.open()
        Component.onCompleted: currentIndex = -1
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0

        delegate: Item {
            id: cell
            required property int index
            required property var messageIndex
            required property var attachmentIndex
            required property bool isVideo
            required property string name
            readonly property real side: page.cellSize - 3
            width: page.cellSize
            height: page.cellSize
            function open() { page.openPhoto(Number(messageIndex), Number(attachmentIndex)) }
            Accessible.role: Accessible.Button
            Accessible.name: name
            Accessible.description: qsTr("Opens the photo")

            Rectangle {
                width: cell.side
                height: cell.side
                color: AppPalette.surface
                clip: true
                Column {
                    anchors.centerIn: parent
                    spacing: Metrics.xs
                    visible: thumb.status !== Image.Ready
                    Symbol { anchors.horizontalCenter: parent.horizontalCenter; name: cell.isVideo ? "video" : "icloud"; size: 20; color: AppPalette.inkMuted }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.isVideo ? qsTr("Video") : qsTr("In iCloud")
                        color: AppPalette.inkMuted
                        font: Metrics.font(Design.Medium, 12)
                    }
                }
                Image {
                    id: thumb
                    objectName: "photoThumb"
                    anchors.fill: parent
                    asynchronous: true
                    cache: false
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(Math.ceil(cell.side * Screen.devicePixelRatio), Math.ceil(cell.side * Screen.devicePixelRatio))
                    source: page.conversation ? page.conversation.images.preview(cell.messageIndex, cell.attachmentIndex) : ""
                }
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.color: AppPalette.accent
                    border.width: 3
                    visible: grid.activeFocus && grid.currentIndex === cell.index
                }
            }
            TapHandler {
                onTapped: {
                    grid.currentIndex = cell.index
                    cell.open()
                }
            }
        }
    }
}
