import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Saylark.Design
import Saylark.Conversation

// The first tab: who and when, the numbers and the messages per month, the
// "Find again" collections, the first topics and the actions on the whole
// conversation. Reads the conversation, never changes it; tabs and messages
// change through the screen's hooks.
Rectangle {
    id: overview
    objectName: "overviewView"
    property var conversationScreen
    property ConversationModelType conversation
    readonly property string title: conversation ? conversation.title : ""
    // A "Find again" tile pushes its collection's page.
    readonly property int destination: NavigationValues.Collection
    function destinationPage(value) { return conversationScreen.collectionPage(value) }
    color: AppPalette.background

    readonly property var stats: OverviewStats.statistics(conversation)
    readonly property var busiest: OverviewStats.busiestDay(conversation)
    readonly property var topics: OverviewStats.topTopics(conversation)

    component SectionHeader: RowLayout {
        property string caption
        property string action
        signal triggered()
        width: parent.width
        Eyebrow { caption: parent.caption; color: AppPalette.accentBright; Layout.alignment: Qt.AlignVCenter }
        Item { Layout.fillWidth: true }
        Button {
            id: actionButton
            visible: parent.action !== ""
            flat: true
            text: parent.action
            onClicked: parent.triggered()
            contentItem: Text { text: actionButton.text; color: AppPalette.accent; font: Metrics.font(Design.Medium, 15) }
            background: Item {}
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Column {
            id: column
            width: Math.min(760, scroll.availableWidth - 2 * Metrics.lg)
            x: (scroll.availableWidth - width) / 2
            topPadding: Metrics.lg
            bottomPadding: Metrics.lg
            spacing: Metrics.xl

            // Header card
            Card {
                width: parent.width
                padding: Metrics.xl
                implicitHeight: header.implicitHeight + 2 * padding
                Column {
                    id: header
                    width: parent.width
                    spacing: Metrics.lg
                    Item {
                        width: parent.width
                        height: meAvatar.height
                        Avatar {
                            id: meAvatar
                            name: overview.conversation ? overview.conversation.meName : ""
                            source: overview.conversation ? overview.conversation.images.mePhoto : ""
                            size: 64
                            isMe: true
                        }
                        Avatar {
                            x: meAvatar.width - 12
                            name: overview.title
                            source: overview.conversation ? overview.conversation.images.themPhoto : ""
                            size: 64
                            tint: overview.conversation && overview.conversation.isGroup ? AppPalette.teal : AppPalette.violet
                            Rectangle { anchors.fill: parent; radius: width / 2; color: "transparent"; border.color: AppPalette.surface; border.width: 3 }
                        }
                        Button {
                            id: peopleButton
                            objectName: "photosAndNames"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Photos & names")
                            onClicked: overview.conversationScreen.presentPeopleEditor()
                            contentItem: Row {
                                spacing: 6
                                Symbol { name: "person.crop.circle.badge.plus"; size: 16; color: AppPalette.accent; anchors.verticalCenter: parent.verticalCenter }
                                Text { text: qsTr("Photos & names"); color: AppPalette.accent; font: Metrics.font(Design.Medium, 15); anchors.verticalCenter: parent.verticalCenter }
                            }
                            background: Rectangle { radius: 8; color: peopleButton.down ? AppPalette.accentSoft : "transparent"; border.color: AppPalette.border }
                        }
                    }
                    Column {
                        width: parent.width
                        spacing: 6
                        Eyebrow {
                            caption: overview.conversation && overview.conversation.isGroup ? qsTr("Group conversation") : qsTr("Conversation with")
                            color: AppPalette.accentBright
                        }
                        Text {
                            objectName: "overviewTitle"
                            width: parent.width
                            text: overview.title
                            textFormat: Text.PlainText
                            color: AppPalette.ink
                            font: Metrics.font(Design.Display, 32)
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Math.round(font.pixelSize * 0.7)
                        }
                        Text {
                            visible: text !== ""
                            text: overview.conversation ? overview.conversation.firstToLastText : ""
                            color: AppPalette.inkSecondary
                            font: Metrics.font(Design.Regular, 15)
                        }
                        Row {
                            visible: overview.conversation !== null && overview.conversation.isSample
                            topPadding: 2
                            spacing: 6
                            Symbol { name: "sparkles"; size: 13; color: AppPalette.accent; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: qsTr("Sample conversation. Everything in it is made up."); color: AppPalette.accent; font: Metrics.font(Design.Regular, 13) }
                        }
                    }
                }
            }

            // The four numbers: one row when they fit, else two rows of two.
            GridLayout {
                id: tiles
                objectName: "statTiles"
                width: parent.width
                // The four tiles' ideal widths side by side, measured as they change.
                property real rowWidth: 0
                function measure() {
                    let w = 3 * Metrics.sm
                    for (let i = 0; i < repeater.count; ++i) w += repeater.itemAt(i) ? repeater.itemAt(i).implicitWidth : 0
                    rowWidth = w
                }
                columns: rowWidth <= width ? 4 : 2
                rowSpacing: Metrics.sm
                columnSpacing: Metrics.sm
                Repeater {
                    id: repeater
                    model: overview.stats
                    StatTile {
                        required property var modelData
                        value: modelData.value
                        label: modelData.label
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        // Qt 6.4's linter reads ids outside a delegate as unqualified; they are in scope here.
                        // qmllint disable unqualified
                        onImplicitWidthChanged: tiles.measure()
                        Component.onCompleted: tiles.measure()
                        // qmllint enable unqualified
                    }
                }
            }

            // Messages by month
            Card {
                width: parent.width
                padding: Metrics.xl
                implicitHeight: chart.implicitHeight + 2 * padding
                Column {
                    id: chart
                    width: parent.width
                    spacing: Metrics.md
                    SectionHeader {
                        caption: qsTr("Messages by month")
                        action: qsTr("Open timeline")
                        onTriggered: overview.conversationScreen.openTab("timeline")
                    }
                    MonthChart {
                        objectName: "monthChart"
                        width: parent.width
                        height: 150
                        conversation: overview.conversation
                        // Puts the chart in the accessibility tree; its name and its
                        // bars come from the chart's own interface.
                        Accessible.role: Accessible.Chart
                    }
                    Button {
                        objectName: "busiestDay"
                        visible: overview.busiest.line !== undefined
                        flat: true
                        padding: 0
                        onClicked: overview.conversationScreen.openMessage(overview.busiest.first)
                        contentItem: Row {
                            spacing: 6
                            Symbol { name: "flame"; size: 13; color: AppPalette.inkSecondary; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: overview.busiest.line || ""; color: AppPalette.inkSecondary; font: Metrics.font(Design.Regular, 13) }
                        }
                        background: Item {}
                    }
                }
            }

            // Find again
            Column {
                width: parent.width
                spacing: Metrics.md
                Eyebrow { caption: qsTr("Find again"); color: AppPalette.accentBright }
                Grid {
                    id: findAgain
                    objectName: "findAgain"
                    width: parent.width
                    // Columns at least 150 wide, and wide enough for every
                    // tile's whole title at the current text size, measured
                    // as the tiles change.
                    property real leastTileWidth: 150
                    function measure() {
                        let least = 150
                        for (let i = 0; i < collectionTiles.count; ++i) {
                            const tile = collectionTiles.itemAt(i)
                            if (tile) least = Math.max(least, tile.implicitWidth)
                        }
                        leastTileWidth = least
                    }
                    columns: Math.max(1, Math.floor((width + spacing) / (leastTileWidth + spacing)))
                    spacing: Metrics.md
                    readonly property real tileWidth: (width - (columns - 1) * spacing) / columns
                    Repeater {
                        id: collectionTiles
                        model: overview.conversation ? overview.conversation.collections : null
                        CollectionTile {
                            required property string name
                            required title
                            required symbol
                            required countText
                            required property int tintIndex
                            required property collectionValue value
                            objectName: "tile_" + name
                            // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                            // qmllint disable unqualified
                            width: findAgain.tileWidth
                            tint: AppPalette.topicColors[tintIndex]
                            onClicked: overview.conversationScreen.show(value)
                            onImplicitWidthChanged: findAgain.measure()
                            Component.onCompleted: findAgain.measure()
                            // qmllint enable unqualified
                        }
                    }
                }
            }

            // What a first screenful does not reach (the topics, the actions
            // on the whole conversation, the footer) is made between the
            // next frames: the Overview shows without waiting for it.
            // Qt 6.4's linter reads ids outside a component as unqualified; these bindings must stay live.
            // qmllint disable unqualified
            Loader {
                objectName: "overviewRest"
                width: parent.width
                asynchronous: true
                sourceComponent: Component {
                    Column {
                        width: parent ? parent.width : 0
                        spacing: Metrics.xl
                        // What you talk about
                        Column {
                            width: parent.width
                            spacing: Metrics.md
                            SectionHeader {
                                caption: qsTr("What you talk about")
                                action: qsTr("All topics")
                                onTriggered: overview.conversationScreen.openTab("topics")
                            }
                            Repeater {
                                model: overview.topics
                                Loader {
                                    required property var modelData
                                    width: parent ? parent.width : 0
                                    sourceComponent: overview.conversationScreen.topicCard
                                    onLoaded: {
                                        for (const field in modelData) item[field] = modelData[field]
                                        item.clicked.connect(() => overview.conversationScreen.openTab("topics"))
                                    }
                                }
                            }
                        }

                        // Actions on the whole conversation
                        Column {
                            width: parent.width
                            spacing: Metrics.md
                            PrimaryButton {
                                objectName: "exportWhole"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: qsTr("Export the whole conversation")
                                symbol: "square.and.arrow.up"
                                color: AppPalette.accentFixed
                                onClicked: overview.conversationScreen.presentExport(NavigationValues.exportWhole(overview.conversation))
                            }
                            SecondaryButton {
                                objectName: "copyEverything"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: qsTr("Copy everything as text")
                                symbol: "doc.on.doc"
                                onClicked: overview.conversation.copyEverything()
                            }
                            Loader {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(implicitWidth, parent.width)  // a long outcome wraps
                                sourceComponent: overview.conversationScreen.sendButton
                            }
                        }

                        // Footer
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            topPadding: Metrics.md
                            bottomPadding: Metrics.md
                            spacing: Metrics.sm
                            Symbol { name: "lock.fill"; size: 12; color: AppPalette.inkMuted; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: qsTr("Kept on this device. Nothing is sent anywhere."); color: AppPalette.inkMuted; font: Metrics.font(Design.Regular, 13) }
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
