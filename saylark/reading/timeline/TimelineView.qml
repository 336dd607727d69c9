import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Saylark.Design
import Saylark.Library
import Saylark.Conversation
import Saylark.Reading

// The Messages tab: the header bar (jump, reading style, more), the list of
// the conversation in its reading style, the copy note over its top and the
// selection bar over its bottom. The state lives in the conversation's
// TimelineController, so it outlives this view; the view only places rows
// where the controller asks: positionViewAtIndex makes and places a row
// exactly, and glides use the made delegates' positions, never the list's
// estimates of rows not made.
Item {
    id: view
    objectName: "timelineView"
    property ConversationModelType conversation
    // The screen's pending focus: a message to bring into view, -1 for none.
    property int pendingFocus: -1
    readonly property string title: conversation ? conversation.title : ""
    readonly property TimelineController controller: conversation ? TimelineControllers.of(conversation, Library) : null
    readonly property alias list: list
    signal focusConsumed()
    // A row's picture was tapped: the screen opens its viewer.
    signal photoRequested(int message, int attachment)
    // An export was asked for: the screen presents its sheet, made anew for each request.
    signal exportRequested(exportRequest request)

    onPendingFocusChanged: if (controller && pendingFocus >= 0) controller.takeFocus(pendingFocus)
    Component.onCompleted: opening.start()
    // Opens on the next turn of the event loop, once the list has its size.
    Timer { id: opening; interval: 0; onTriggered: if (view.controller) view.controller.open(view.pendingFocus) }

    Connections {
        target: view.controller
        function onFocusConsumed() { view.focusConsumed() }
        function onScrollRequested(row, mode, animated) { list.scrollTo(row, mode, animated) }
        function onExportChanged() {
            if (!view.controller.exportRequest.valid) return
            view.exportRequested(view.controller.exportRequest)
            view.controller.clearExport()
        }
    }

    Rectangle { anchors.fill: parent; color: AppPalette.background }

    Item {
        id: headerBar
        width: parent.width
        height: jumpButton.height + 2 * Metrics.sm
        Row {
            x: Metrics.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.sm
            ToolButton {
                id: jumpButton
                objectName: "jumpButton"
                // The frame grows with its symbol, which follows the text step.
                width: 40 * DisplayPrefs.textFactor; height: 34 * DisplayPrefs.textFactor
                Accessible.name: qsTr("Jump to a date")
                contentItem: Symbol { name: "calendar"; size: 18; color: AppPalette.accent }
                background: Rectangle { radius: 8; color: jumpButton.down ? AppPalette.fill : "transparent" }
                onClicked: jumpSheet.open()
            }
            StylePicker {
                objectName: "stylePicker"
                anchors.verticalCenter: parent.verticalCenter
                current: view.controller ? view.controller.style : PresentationStyle.Bubbles
                onPicked: style => view.controller.setStyle(style)
            }
            ToolButton {
                id: moreButton
                objectName: "moreButton"
                width: 40 * DisplayPrefs.textFactor; height: 34 * DisplayPrefs.textFactor
                Accessible.name: qsTr("More")
                contentItem: Symbol { name: "ellipsis.circle"; size: 20; color: AppPalette.accent }
                background: Rectangle { radius: 8; color: moreButton.down ? AppPalette.fill : "transparent" }
                onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppPalette.border }
    }

    Menu {
        id: moreMenu
        objectName: "moreMenu"
        SymbolMenuItem {
            objectName: "selectMessages"
            text: view.controller && view.controller.selecting ? qsTr("Done selecting") : qsTr("Select messages")
            symbol: "checkmark.circle"
            onTriggered: view.controller.toggleSelecting()
        }
        SymbolMenuItem {
            objectName: "copyWhole"
            text: qsTr("Copy the whole conversation")
            symbol: "doc.on.doc"
            onTriggered: view.controller.copyAll()
        }
        SymbolMenuItem {
            objectName: "exportWhole"
            text: qsTr("Export…")
            symbol: "square.and.arrow.up"
            onTriggered: view.controller.exportAll()
        }
    }
    MessageMenu { id: messageMenu; objectName: "messageMenu"; controller: view.controller }

    ListView {
        id: list
        objectName: "timelineList"
        anchors { left: parent.left; right: parent.right; top: headerBar.bottom; bottom: parent.bottom }
        clip: true
        focus: true
        model: view.controller ? view.controller.rows : null
        reuseItems: true
        cacheBuffer: Math.max(height, 1)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }
        readonly property int style: view.controller ? view.controller.style : PresentationStyle.Bubbles
        footer: Item {
            objectName: "lastRow"
            // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
            // qmllint disable unqualified
            width: list.width
            height: list.style === PresentationStyle.Journal ? 0 : (view.controller && view.controller.selecting ? 90 : 24)
            // qmllint enable unqualified
        }
        delegate: TimelineRow {
            controller: view.controller
            conversation: view.conversation
            rowWidth: list.width
            onMenuRequested: m => messageMenu.openFor(m)
            onPhotoTapped: (m, a) => view.photoRequested(m, a)
            onFileTapped: (m, a) => RowData.openAttachment(view.conversation, m, a)
            onWholeTextRequested: m => wholeMessage.showMessage(m)
        }

        // The row that last crossed the edge the list moves toward is the anchor.
        property real lastY: 0
        property int lastReported: -1
        property bool movingDown: true
        onContentYChanged: {
            if (contentY !== lastY) movingDown = contentY > lastY
            lastY = contentY
            const row = indexAt(width / 2, movingDown ? contentY + height - 1 : contentY)
            if (row >= 0 && row !== lastReported && view.controller) {
                lastReported = row
                view.controller.rowCameIntoView(row)
            }
        }
        // A relayout (width, text size) puts the anchor row back.
        onWidthChanged: relayout.restart()
        Connections { target: DisplayPrefs; function onTextStepChanged() { relayout.restart() } }
        Timer { id: relayout; interval: 0; onTriggered: if (view.controller) view.controller.keepAnchor(list.movingDown ? ListView.End : ListView.Beginning) }

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Menu && view.controller && !view.controller.selecting) {
                const row = indexAt(width / 2, contentY + height / 2)
                const id = row >= 0 ? view.controller.rows.rowId(row) : -1
                if (id >= 0) messageMenu.openFor(id)
                event.accepted = true
            }
        }

        // Where a made row's top, centre or bottom puts the view, within its bounds.
        function wanted(item, mode) {
            let y = item.y
            if (mode === ListView.Center) y = item.y + item.height / 2 - height / 2
            else if (mode === ListView.End) y = item.y + item.height - height
            const top = originY
            const bottom = originY + contentHeight - height
            return Math.max(top, Math.min(y, Math.max(top, bottom)))
        }
        // Places a row as asked before the next frame: the row is made and
        // placed, the list lays out (rows made for it may change their
        // heights while they are made), and the row is placed again when
        // that moved it.
        function place(row, mode) {
            for (let i = 0; i < 3; ++i) {
                positionViewAtIndex(row, mode)
                forceLayout()
                const item = itemAtIndex(row)
                if (item && Math.abs(contentY - wanted(item, mode)) <= 0.5) return
            }
        }
        function scrollTo(row, mode, animated) {
            if (row < 0 || row >= count) return
            glide.stop()
            cancelFlick()  // a wheel's or a drag's glide would carry the list on
            const from = contentY
            const made = itemAtIndex(row) !== null
            place(row, mode)
            const target = contentY
            if (!animated) { check.arm(row, mode); return }
            // A row not made: step one viewport back toward the old position
            // (made by the cache buffer) and glide that viewport.
            let start = from
            if (!made && Math.abs(target - from) > height)
                start = from < target ? target - height : target + height
            contentY = start
            glideState.row = row
            glideState.mode = mode
            glideState.from = start
            glideState.to = target
            glide.start()
        }
        // The glide aims at the row's place as the made rows give it on
        // each step, so it ends where the row is, not where it was estimated.
        QtObject {
            id: glideState
            property real progress: 0
            property int row: -1
            property int mode: 0
            property real from: 0
            property real to: 0
            onProgressChanged: {
                if (!glide.running) return
                const item = list.itemAtIndex(row)
                const to = item ? list.wanted(item, mode) : glideState.to
                list.contentY = from + (to - from) * progress
            }
        }
        NumberAnimation {
            id: glide
            objectName: "glide"
            target: glideState
            property: "progress"
            from: 0
            to: 1
            duration: 350
            easing.type: Easing.InOutQuad
            onFinished: {
                list.place(glideState.row, glideState.mode)
                check.arm(glideState.row, glideState.mode)
            }
        }
        // Some frames later: the row must still sit where it was asked to
        // (a picture or a relayout may have moved it); one correction.
        Timer {
            id: check
            interval: 16
            property int row: -1
            property int mode: 0
            function arm(r, m) { row = r; mode = m; restart() }
            onTriggered: {
                const item = list.itemAtIndex(row)
                if (!item || Math.abs(list.contentY - list.wanted(item, mode)) > 0.5) list.place(row, mode)
            }
        }
    }

    WheelSteps { objectName: "wheelSteps"; anchors.fill: list; flickable: list }
    CopyNote {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 56
        text: view.controller ? view.controller.note : ""
    }
    SelectionBar {
        objectName: "selectionBar"
        visible: view.controller !== null && view.controller.selecting
        controller: view.controller
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: Metrics.md; rightMargin: Metrics.md; bottomMargin: Metrics.sm }
    }
    WholeMessageSheet {
        id: wholeMessage
        parent: T.Overlay.overlay  // centred in the window
        conversation: view.conversation
    }
    // The jump sheet is made when first asked for: its year sections of
    // month cells take longer to make than the rest of the view.
    Loader {
        id: jumpSheet
        active: false
        sourceComponent: JumpSheet {
            // Qt 6.4's linter reads ids outside a delegate as unqualified; this binding must stay live.
            conversation: view.conversation // qmllint disable unqualified
            onPickedDay: day => {
                close()
                view.controller.jumpToDay(day)
            }
        }
        function open() {
            active = true
            item.parent = T.Overlay.overlay  // centred in the window, where its 600 points fit
            item.open()
        }
    }
}
