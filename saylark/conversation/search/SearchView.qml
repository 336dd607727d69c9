import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation

// Search every message: the field, the sender filter, the collection chips
// and the hits, newest first; a hit opens its session. Also the overview's
// collection pages, started on their collection. The state lives in a
// SearchController of this view, gone with it.
Rectangle {
    id: search
    objectName: "searchView"
    property var conversationScreen
    property ConversationModelType conversation
    // A collection's raw value chosen when the view is first shown.
    property string startCollection
    property string title: qsTr("Search")
    readonly property int destination: NavigationValues.Session
    function destinationPage(value) { return conversationScreen.sessionDestination(value) }
    readonly property alias controller: controller
    color: AppPalette.background

    SearchController {
        id: controller
        conversation: search.conversation
    }
    Component.onCompleted: {
        if (startCollection !== "" && controller.collection === "") controller.collection = startCollection
        // The field takes the focus once the view is in the window. Qt 6.4's
        // type files declare Qt.callLater as a value, not a method.
        else Qt.callLater(() => field.forceActiveFocus()) // qmllint disable type
    }

    component Segment: AbstractButton {
        id: segment
        // The controller whose sender filter the segment sets.
        required property SearchController filter
        property int value
        checkable: true
        checked: filter.who === value
        onClicked: filter.who = value
        implicitHeight: 30
        Accessible.name: text
        background: Rectangle { radius: 7; color: segment.checked ? AppPalette.surfaceRaised : "transparent"; border.color: segment.checked || segment.visualFocus ? AppPalette.border : "transparent" }
        contentItem: Text {
            text: segment.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: segment.checked ? AppPalette.ink : AppPalette.inkSecondary
            font: Metrics.font(Design.Medium, 13)
        }
    }

    // The field, the sender filter and the chips stay; the hits scroll below.
    Column {
        id: filters
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: Metrics.lg; rightMargin: Metrics.lg }
        spacing: Metrics.md
        topPadding: Metrics.lg

        TextField {
            id: field
            objectName: "searchField"
            width: parent.width
            placeholderText: qsTr("Words, names, places, links")
            text: controller.query
            onTextEdited: controller.query = text
            leftPadding: fieldSymbol.x + fieldSymbol.width + Metrics.sm
            font: Metrics.font(Design.Regular, 15)
            color: AppPalette.ink
            placeholderTextColor: AppPalette.inkMuted
            background: Rectangle { radius: 10; color: AppPalette.surface; border.color: field.activeFocus ? AppPalette.accent : AppPalette.border }
            Symbol { id: fieldSymbol; x: 10; anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; size: 16; color: AppPalette.inkMuted }
        }
        Rectangle {
            objectName: "fromPicker"
            width: Math.min(parent.width, 420)
            height: 34
            radius: 9
            color: AppPalette.fill
            border.color: AppPalette.border
            Accessible.name: qsTr("From")
            Row {
                anchors.fill: parent
                anchors.margins: 2
                Segment { filter: controller; width: parent.width / 3; value: 0; text: qsTr("Everyone"); objectName: "fromEveryone" }
                Segment { filter: controller; width: parent.width / 3; value: 1; text: controller.meLabel; objectName: "fromMe" }
                Segment { filter: controller; width: parent.width / 3; value: 2; text: controller.themLabel; objectName: "fromThem" }
            }
        }
        // The chips wrap onto more lines rather than run past the window's
        // edge; each takes the keyboard focus in turn.
        Flow {
            id: chips
            objectName: "collectionChips"
            width: parent.width
            spacing: 6
            Repeater {
                model: search.conversation ? search.conversation.collections : null
                Chip {
                    id: chip
                    required property string name
                    required property string title
                    required symbol
                    required property int tintIndex
                    objectName: "chip_" + name
                    text: title
                    tint: AppPalette.topicColors[tintIndex]
                    // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                    // qmllint disable unqualified
                    selected: controller.collection === name
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: title
                    Accessible.onPressAction: controller.toggleCollection(name)
                    Keys.onSpacePressed: controller.toggleCollection(name)
                    Keys.onReturnPressed: controller.toggleCollection(name)
                    TapHandler { onTapped: controller.toggleCollection(chip.name) }
                    // qmllint enable unqualified
                }
            }
        }
        // Nothing asked yet
        Column {
            objectName: "searchStart"
            visible: controller.phase === "start"
            width: parent.width
            topPadding: 40
            bottomPadding: 40
            spacing: Metrics.md
            Symbol { anchors.horizontalCenter: parent.horizontalCenter; name: "magnifyingglass"; size: 34; color: AppPalette.accent }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("Search every message"); color: AppPalette.ink; font: Metrics.font(Design.Semibold, 17) }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Type any word, name, place or link. Or tap a filter above.")
                color: AppPalette.inkSecondary
                font: Metrics.font(Design.Regular, 15)
            }
        }
        Text {
            objectName: "resultsHeader"
            visible: controller.phase === "results"
            text: controller.header
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 13)
        }
        Text {
            objectName: "noMatches"
            visible: controller.phase === "none"
            width: parent.width
            topPadding: 32
            bottomPadding: 32
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No messages match.")
            color: AppPalette.inkSecondary
            font: Metrics.font(Design.Regular, 15)
        }
    }

    ListView {
        id: list
        objectName: "searchResults"
        anchors { left: parent.left; right: parent.right; top: filters.bottom; bottom: parent.bottom; leftMargin: Metrics.lg; rightMargin: Metrics.lg; topMargin: Metrics.md }
        clip: true
        spacing: Metrics.sm
        model: controller.results
        currentIndex: -1
        ScrollBar.vertical: ScrollBar {}
        delegate: SearchResultRow {
            // The list stands in the search view itself.
            readonly property SearchView view: ListView.view.parent as SearchView
            width: ListView.view.width
            onClicked: view.conversationScreen.show(route)
        }
        footer: Item { width: 1; height: Metrics.lg }
    }
    WheelSteps { anchors.fill: list; flickable: list }
}
