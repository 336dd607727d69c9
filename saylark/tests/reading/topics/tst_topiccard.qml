import QtQuick
import QtTest
import Saylark.Design
import Saylark.Reading

// A topic card's share bar: in proportion to the column, at least 6 points,
// never past the column (a topic's count includes system events, so its
// share can pass 1); a title with markup shows as typed.
Item {
    width: 600
    height: 600

    Column {
        width: 500
        Repeater {
            id: cards
            model: [0.25, 0, 1.2, 1]
            TopicCard {
                required property real modelData
                width: 500
                title: "<b>x</b>"
                countsText: "250 messages · 5 conversations · 2022–2024"
                keywordsText: ""
                share: modelData
                tint: AppPalette.violet
            }
        }
    }

    TestCase {
        name: "TopicCard"
        when: windowShown

        function test_barFollowsTheShareInsideTheColumn() {
            const data = [
                { tag: "a quarter", at: 0, width: track => track / 4 },
                { tag: "nothing", at: 1, width: track => 6 },
                { tag: "more than all", at: 2, width: track => track },
                { tag: "all", at: 3, width: track => track },
            ]
            for (const row of data) {
                const card = cards.itemAt(row.at)
                const track = findChild(card, "shareTrack")
                const bar = findChild(card, "shareBar")
                verify(track.width > 100, row.tag)
                compare(bar.width, row.width(track.width), row.tag)
                verify(bar.x + bar.width <= track.width, row.tag)
            }
        }

        function test_titleIsPlainTextAndKeywordsHideWhenEmpty() {
            const card = cards.itemAt(0)
            verify(!findChild(card, "keywordsLine").visible)
            compare(card.Accessible.name, "<b>x</b>")
            verify(card.focusPolicy & Qt.TabFocus, "each card takes the keyboard focus")
        }
    }
}
