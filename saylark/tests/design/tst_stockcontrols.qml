import QtQuick
import QtQuick.Controls
import QtTest
import Saylark.Design

// The stock controls in the app's own style: menus as wide as their widest
// row and greyed when disabled, tooltips (the shared attached one too) and
// check boxes in the app's font.
Item {
    id: root
    width: 600
    height: 400

    Menu {
        id: menu
        MenuItem { id: shortRow; text: "Copy" }
        MenuItem { id: longRow; text: "Sam\u2019s phone, Oct 2, 2026 (encrypted, not supported yet)"; enabled: false }
        MenuSeparator {}
        MenuItem { id: hiddenRow; text: "A row far wider than every other row of this menu, but hidden"; visible: false }
    }
    Item { id: anchorItem; width: 40; height: 20; ToolTip.text: "Shown from the attached tooltip" }
    CheckBox { id: check; y: 100; text: "Photo previews" }

    TestCase {
        name: "StockControls"
        when: windowShown

        function test_menuIsAsWideAsItsWidestVisibleRow() {
            menu.open()
            tryCompare(menu, "opened", true)
            verify(longRow.implicitWidth > shortRow.implicitWidth)
            verify(menu.width >= longRow.implicitWidth + menu.leftPadding + menu.rightPadding,
                   "the long row fits: " + menu.width + " < " + longRow.implicitWidth)
            compare(longRow.width, menu.availableWidth)
            verify(menu.width < hiddenRow.implicitWidth, "a hidden row does not widen the menu")
            longRow.text = "Short"
            tryVerify(() => menu.width < 200, 1000, "the menu shrinks with its rows")
            longRow.text = "Sam\u2019s phone, Oct 2, 2026 (encrypted, not supported yet)"
            menu.close()
        }

        function test_menuIsNeverWiderThanTheWindow() {
            hiddenRow.visible = true
            hiddenRow.text = "W".repeat(200)
            menu.open()
            tryCompare(menu, "opened", true)
            verify(menu.width <= root.Window.window.width, menu.width + " > " + root.Window.window.width)
            menu.close()
            hiddenRow.visible = false
        }

        function test_disabledRowsAreGreyed() {
            compare(longRow.contentItem.color, AppPalette.inkMuted)
            compare(shortRow.contentItem.color, AppPalette.ink)
        }

        function test_controlsUseTheAppFont() {
            const family = Metrics.font(Design.Regular, 14).family
            compare(shortRow.font.family, family)
            compare(check.font.family, family)
            anchorItem.ToolTip.show("Shown from the attached tooltip")
            tryVerify(() => anchorItem.ToolTip.toolTip.opened)
            compare(anchorItem.ToolTip.toolTip.font.family, family)
            verify(anchorItem.ToolTip.toolTip.background.radius > 0, "the shared tooltip is the app's rounded one")
            anchorItem.ToolTip.hide()
        }
    }
}
