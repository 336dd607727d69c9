import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// The Topics tab: the discussed topics or the areas of life, one card each;
// a card pushes its topic's page. Starts on "Discussed" each time it is built.
Rectangle {
    id: view
    objectName: "topicsView"
    property var conversationScreen
    property ConversationModelType conversation
    property string title: qsTr("Topics")
    color: AppPalette.background

    TopicListModel { id: topics; conversation: view.conversation }

    function open(topicId) {
        const general = topics.mode === TopicListModel.General
        const route = NavigationValues.topicRoute(view.conversation, topicId, general)
        if (view.conversationScreen && route !== undefined) view.conversationScreen.show(route)
    }

    ListView {
        id: list
        objectName: "topicList"
        anchors.fill: parent
        clip: true
        model: topics
        spacing: Metrics.md
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
        header: Column {
            id: topicsHeader
            readonly property TopicListModel topics: ListView.view.model as TopicListModel
            width: ListView.view.width
            padding: 16
            spacing: Metrics.lg
            bottomPadding: Metrics.lg
            SegmentedPicker {
                objectName: "topicsMode"
                width: Math.min(parent.width - 32, 420)
                accessibleName: qsTr("Topics")
                labels: [qsTr("General"), qsTr("Discussed")]
                current: topicsHeader.topics.mode === TopicListModel.General ? 0 : 1
                onPicked: index => topicsHeader.topics.mode = index === 0 ? TopicListModel.General : TopicListModel.Discussed
            }
            Text {
                objectName: "topicsExplanation"
                width: parent.width - 32
                text: topicsHeader.topics.explanation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.inkSecondary
                font: Metrics.font(Design.Regular, 15)
            }
        }
        footer: Item { width: 1; height: 16 }
        delegate: TopicCard {
            required property int topicId
            required title
            required symbol
            required tint
            required countsText
            required keywordsText
            required share
            required accessibleText
            x: 16
            width: ListView.view.width - 32
            // The list stands in the view itself.
            onClicked: (ListView.view.parent as TopicsView).open(topicId)
        }
    }
    WheelSteps { objectName: "wheelSteps"; anchors.fill: list; flickable: list }
}
