import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation

// The "Places" page: a map of the places that have coordinates, the note on
// where places come from, and one row per place message, newest first. A row
// opens the session of its message, focused on it.
Rectangle {
    id: page
    objectName: "placesView"
    property ConversationModelType conversation
    readonly property string title: qsTr("Places")
    signal openSession(int session, int focus)
    color: AppPalette.background

    PlacesModel { id: placesModel; conversation: page.conversation }

    ListView {
        id: list
        objectName: "placesList"
        anchors.fill: parent
        clip: true
        model: placesModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        header: Column {
            id: listHeader
            readonly property PlacesModel places: ListView.view.model as PlacesModel
            width: ListView.view.width
            Item {
                objectName: "mapSection"
                visible: listHeader.places.hasPins
                width: parent.width
                height: visible ? 280 + 2 * Metrics.sm : 0
                PlaceMap {
                    id: map
                    objectName: "placeMap"
                    x: Metrics.lg
                    y: Metrics.sm
                    width: parent.width - 2 * Metrics.lg
                    height: 280
                    places: listHeader.places
                    radius: Metrics.cardRadius
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTr("Map of the places")
                    // Two fingers zoom about their centre and turn the map.
                    PinchHandler {
                        target: null
                        property real last: 1
                        property real lastAngle: 0
                        onActiveChanged: { last = 1; lastAngle = 0 }
                        onActiveScaleChanged: {
                            map.zoomAt(activeScale / last, centroid.position.x, centroid.position.y)
                            last = activeScale
                        }
                        onCentroidChanged: {
                            if (!active || typeof rotation !== "number") return
                            map.rotateBy(rotation - lastAngle)
                            lastAngle = rotation
                        }
                    }
                }
                // The compass: shown while the map is turned; it turns north up again.
                ToolButton {
                    id: compass
                    objectName: "compassButton"
                    visible: map.rotation !== 0
                    x: map.x + map.width - width - Metrics.sm
                    y: map.y + Metrics.sm
                    width: 36; height: 36
                    focusPolicy: Qt.TabFocus
                    Accessible.name: qsTr("Turn north up")
                    contentItem: Symbol { name: "location.north.fill"; size: 20; color: AppPalette.accent; rotation: map.rotation }
                    background: Rectangle {
                        radius: width / 2
                        color: compass.down ? AppPalette.fill : AppPalette.surface
                        border.color: compass.visualFocus ? AppPalette.accent : AppPalette.border
                        border.width: compass.visualFocus ? 2 : 1
                    }
                    onClicked: map.northUp()
                }
                Rectangle {
                    x: map.x - 2; y: map.y - 2; width: map.width + 4; height: map.height + 4
                    radius: Metrics.cardRadius + 2
                    color: "transparent"
                    border.color: AppPalette.accent
                    border.width: 2
                    visible: map.activeFocus
                }
            }
            Text {
                objectName: "placesNote"
                width: parent.width
                leftPadding: Metrics.lg
                rightPadding: Metrics.lg
                topPadding: Metrics.md
                bottomPadding: Metrics.md
                wrapMode: Text.Wrap
                text: qsTr("Apple does not save where someone was when they typed. These places come from the conversation itself: photos with a location, shared locations, and addresses written in messages.")
                color: AppPalette.inkMuted
                font: Metrics.font(Design.Regular, 13)
            }
        }
        delegate: ItemDelegate {
            id: row
            required property int index
            required property int messageIndex
            required property int session
            required property string title
            required property string symbol
            required property string line
            // The list stands in the page itself.
            readonly property PlacesView page: ListView.view.parent as PlacesView
            width: ListView.view.width
            leftPadding: Metrics.lg
            rightPadding: Metrics.lg
            topPadding: Metrics.sm + 2
            bottomPadding: Metrics.sm + 2
            Accessible.name: title + ", " + line
            background: Rectangle {
                color: row.down || row.hovered ? AppPalette.fill : AppPalette.surface
                Rectangle { anchors.bottom: parent.bottom; x: Metrics.lg; width: parent.width - x; height: 1; color: AppPalette.border }
                Rectangle { anchors.fill: parent; color: "transparent"; border.color: AppPalette.accent; border.width: 2; visible: row.visualFocus }
            }
            contentItem: Row {
                spacing: Metrics.md
                SymbolBadge { size: 36; symbol: row.symbol; tint: AppPalette.accent; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    spacing: 2
                    width: parent.width - 36 - Metrics.md
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: AppPalette.ink
                        font: Metrics.font(Design.Medium, 15)
                    }
                    Text {
                        width: parent.width
                        text: row.line
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppPalette.inkMuted
                        font: Metrics.font(Design.Medium, 12)
                    }
                }
            }
            onClicked: row.page.openSession(Number(session), Number(messageIndex))
        }
    }
}
