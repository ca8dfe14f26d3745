pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// One node of a group: its name, its description or type, its delay, and, for URLTest and
// Fallback groups, a dot while it is the stored choice. A tap selects it; a tap on the delay
// tests it.
CommonCard {
    id: card

    // The cell as the page state gives it: key, group, name, type, desc, delay, selected,
    // marked, showsDot.
    property var cell: ({})
    property ProxiesPageState state: null
    readonly property int cardType: card.state ? card.state.cardType : ProxiesPageState.Expand
    readonly property bool expand: card.cardType === ProxiesPageState.Expand
    readonly property real lineBody: card.state ? card.state.bodyMediumHeight : 18
    readonly property real lineSmall: card.state ? card.state.bodySmallHeight : 16
    readonly property real lineLabel: card.state ? card.state.labelSmallHeight : 14
    readonly property bool measured: card.cell.delay !== undefined && card.cell.delay !== null
                                     && card.cell.delay !== 0
    // A press on the delay: the card's own tap stands aside for it.
    property bool delayPressed: false

    objectName: "proxyCard:" + (card.cell.name ?? "")
    type: "plain"
    selected: card.cell.selected === true
    onClicked: if (card.state && !card.delayPressed) card.state.selectProxy(card.cell.group, card.cell.name)

    Item {
        anchors.fill: parent

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            Text {
                objectName: "cardName"
                width: parent.width
                height: card.lineBody * (card.cardType === ProxiesPageState.Min ? 1 : 2)
                text: card.cell.name ?? ""
                font: Theme.bodyMedium
                color: card.foreground
                elide: Text.ElideRight
                wrapMode: Text.WrapAnywhere
                maximumLineCount: card.cardType === ProxiesPageState.Min ? 1 : 2
            }
            Item { width: 1; height: 8 }
            // Expanded: the description; otherwise the type, with the delay at the right end.
            Item {
                id: line
                width: parent.width
                height: card.lineSmall
                Text {
                    objectName: card.expand ? "cardDesc" : "cardType"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.rightMargin: card.expand ? 0 : delayArea.width + 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: (card.expand ? card.cell.desc : card.cell.type) ?? ""
                    font: Theme.bodySmall
                    color: Qt.rgba(card.foreground.r, card.foreground.g, card.foreground.b, 204 / 255)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Item { width: 1; height: card.expand ? 6 : 0 }
            Item { id: delaySlot; width: 1; height: card.expand ? card.lineLabel : 0 }
        }

        // Expanded: below the description on the left; otherwise at the end of the type line.
        DelayArea {
            id: delayArea
            x: card.expand ? content.x : content.x + content.width - width
            y: content.y + (card.expand ? delaySlot.y : line.y + (line.height - height) / 2)
            delay: card.cell.delay
            side: card.lineLabel
            label: card.measured ? DelayStyle.cardText(card.cell.delay) : ""
            tint: card.measured ? DelayStyle.color(card.cell.delay) : "transparent"
            onPressing: down => { card.delayPressed = down }
            onTest: if (card.state) card.state.testProxy(card.cell.group, card.cell.name)
        }

        // The stored choice of a URLTest or Fallback group.
        Rectangle {
            objectName: "selectedDot"
            visible: card.cell.showsDot === true && card.cell.marked === true
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 8
            anchors.rightMargin: 8
            width: 8
            height: 8
            radius: 4
            color: Theme.primary
        }
    }

    // The delay box: the test button, the running ring or the value in the delay colour.
    component DelayArea: Item {
        id: area

        property var delay: undefined
        property real side: 14
        property string label
        property color tint: "transparent"
        readonly property bool untested: area.delay === undefined || area.delay === null

        signal pressing(bool down)
        signal test()

        objectName: "delayArea"
        implicitWidth: area.untested || area.delay === 0 ? area.side : valueText.implicitWidth
        implicitHeight: area.side

        Text {
            objectName: "delayTestIcon"
            visible: area.untested
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "bolt"
            font.family: Theme.iconFontFamily
            font.pixelSize: area.side
            color: Theme.primary
        }
        // A light ring glyph: cards come by the thousand.
        Text {
            objectName: "delayRing"
            visible: area.delay === 0
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "autorenew"
            font.family: Theme.iconFontFamily
            font.pixelSize: area.side
            color: Theme.primary
            RotationAnimator on rotation {
                running: area.delay === 0 && area.visible
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        Text {
            id: valueText
            objectName: "delayText"
            visible: !area.untested && area.delay !== 0
            anchors.verticalCenter: parent.verticalCenter
            text: area.label
            font: Theme.labelSmall
            color: area.tint
            elide: Text.ElideRight
        }
        Timer {
            id: release
            interval: 0
            onTriggered: area.pressing(false)
        }
        MouseArea {
            // Takes the press from the card; a running test takes no second one.
            objectName: "delayPress"
            anchors.fill: parent
            onPressed: area.pressing(true)
            onReleased: release.restart()
            onCanceled: area.pressing(false)
            onClicked: if (area.delay !== 0) area.test()
        }
    }
}
