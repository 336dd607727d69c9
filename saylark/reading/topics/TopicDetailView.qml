import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// The page of one topic or area: its header, then its sessions by the year
// they started, newest first; a session row pushes its session's page. The
// "More" menu in the toolbar copies every message of the topic or exports them.
Rectangle {
    id: page
    objectName: "topicDetailView"
    property var conversationScreen
    property ConversationModelType conversation
    property var route
    property string title: detail.title
    color: AppPalette.background

    TopicDetailModel {
        id: detail
        conversation: page.conversation
        route: page.route
    }

    function exportTopic() {
        const request = NavigationValues.exportTopic(page.conversation, page.route.topicId, page.route.general)
        if (page.conversationScreen && request !== undefined) page.conversationScreen.presentExport(request)
    }

    // The "More" menu, at the toolbar's primary-action place: it stays there
    // while the sessions scroll.
    property Component toolbarAction: Component {
        ToolButton {
            id: more
            objectName: "moreButton"
            width: 36; height: 36
            Accessible.name: qsTr("More")
            contentItem: Symbol { name: "ellipsis.circle"; size: 22; color: AppPalette.accent }
            background: Rectangle { radius: 10; color: more.down || menu.visible ? AppPalette.fill : "transparent" }
            onClicked: menu.open()
            Menu {
                id: menu
                objectName: "moreMenu"
                y: more.height + Metrics.xs
                x: more.width - width
                // Qt 6.4's linter reads ids outside a component as unqualified; they are in scope here.
                // qmllint disable unqualified
                SymbolMenuItem {
                    objectName: "copyTopic"
                    text: qsTr("Copy every message in this topic")
                    symbol: "doc.on.doc"
                    onTriggered: detail.copyAll()
                }
                SymbolMenuItem {
                    objectName: "exportTopic"
                    text: qsTr("Export this topic…")
                    symbol: "square.and.arrow.up"
                    onTriggered: page.exportTopic()
                }
                // qmllint enable unqualified
            }
        }
    }

    ListView {
        id: list
        objectName: "sessionList"
        anchors.fill: parent
        clip: true
        model: detail
        spacing: 2
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
        header: Item {
            id: topicHeader
            readonly property TopicDetailModel detail: ListView.view.model as TopicDetailModel
            width: ListView.view.width
            height: head.implicitHeight + 2 * Metrics.lg
            Column {
                id: head
                x: Metrics.lg
                y: Metrics.lg
                width: parent.width - 2 * Metrics.lg
                spacing: Metrics.md
                Item {
                    width: parent.width
                    height: Math.max(badge.height, names.implicitHeight)
                    SymbolBadge { id: badge; symbol: topicHeader.detail.symbol; size: 56; tint: topicHeader.detail.tint }
                    Column {
                        id: names
                        x: badge.width + Metrics.lg
                        width: parent.width - x
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text {
                            objectName: "topicTitle"
                            width: parent.width
                            text: topicHeader.detail.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: AppPalette.ink
                            font: Metrics.font(Design.Display, 24)
                        }
                        Text {
                            width: parent.width
                            text: topicHeader.detail.countsText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: AppPalette.inkSecondary
                            font: Metrics.font(Design.Regular, 15)
                        }
                    }
                }
                FlowChips {
                    objectName: "keywordChips"
                    width: parent.width
                    visible: topicHeader.detail.chips.length > 0
                    words: topicHeader.detail.chips
                    tint: topicHeader.detail.tint
                }
            }
        }
        footer: Item { width: 1; height: Metrics.lg }
        section.property: "year"
        // The year of the rows at the top stays in view while they scroll.
        section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
        section.delegate: Rectangle {
            required property string section
            objectName: "yearHeader"
            width: ListView.view.width
            height: caption.implicitHeight + Metrics.lg + Metrics.sm
            color: AppPalette.background
            z: 2
            Eyebrow {
                id: caption
                x: Metrics.lg
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Metrics.sm
                caption: parent.section
                color: AppPalette.inkMuted
            }
        }
        delegate: SessionRow {
            required property int sessionId
            required dayText
            required sizeText
            required headline
            required hasHeadline
            // The list stands in the page itself.
            readonly property TopicDetailView page: ListView.view.parent as TopicDetailView
            x: Metrics.lg
            width: ListView.view.width - 2 * Metrics.lg
            onClicked: if (page.conversationScreen) page.conversationScreen.show(NavigationValues.sessionRoute(sessionId, -1))
        }
    }
    WheelSteps { objectName: "wheelSteps"; anchors.fill: list; flickable: list }
}
