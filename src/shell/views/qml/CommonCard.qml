pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Norvane.Shell

// A pressable, selectable surface: "plain" with an outline, or "filled". `clicked` is its press
// action; with `pressable` false it does not react, lets presses through and keeps its
// resting colours. The children
// are its content; `selectionMark` is laid over them while the card is selected. With
// `animateEntrance` it fades and grows in once, when it is created.
T.Control {
    id: card

    // "plain" or "filled"
    property string type: "plain"
    property bool selected: false
    property bool pressable: true
    property real radius: 12
    property bool animateEntrance: false
    property Component selectionMark: null
    default property alias content: holder.data
    // The default colour of text in the content, and of icons.
    readonly property var colors: CardStyle.colors(type, selected, active)
    // The scheme of the nearest SeedColorTheme above, else the app's.
    readonly property SchemeColors scheme: ThemeScope.colors
    readonly property color foreground: scheme[colors.foreground]
    readonly property color iconColor: scheme.primary
    readonly property int iconSize: 20
    readonly property bool down: tap.pressed
    readonly property bool active: pressable && (hover.hovered || down || visualFocus)
    // The entrance's animation value, 1 when there is no entrance.
    property real entranceValue: 1

    objectName: "commonCard"
    padding: 0
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: ViewMotion.entranceOpacity(entranceValue)
    scale: ViewMotion.entranceScale(entranceValue)

    signal clicked()

    Keys.onSpacePressed: if (card.pressable) card.clicked()
    Keys.onReturnPressed: if (card.pressable) card.clicked()

    TapHandler {
        id: tap
        enabled: card.pressable
        onTapped: card.clicked()
    }
    HoverHandler {
        id: hover
        enabled: card.pressable
    }

    function startEntrance() {
        card.entranceValue = 0
        entrance.restart()
    }
    Component.onCompleted: if (card.animateEntrance) card.startEntrance()

    NumberAnimation {
        id: entrance
        objectName: "cardEntrance"
        target: card
        property: "entranceValue"
        from: 0
        to: 1
        duration: AnimationSettings.fadeInDuration
        easing.type: Easing.BezierSpline
        easing.bezierCurve: AnimationSettings.easeInOut
    }

    contentItem: Item { // qmllint disable deferred-property-id
        // The first child's own size makes the card's, so that content filling the card works.
        readonly property Item first: holder.children.length > 0 ? holder.children[0] : null
        implicitWidth: first ? first.implicitWidth : 0
        implicitHeight: first ? first.implicitHeight : 0

        Item {
            id: holder
            anchors.fill: parent
        }
        ComponentHost {
            objectName: "selectionMarkOverlay"
            anchors.fill: parent
            fill: true
            active: card.selected && card.selectionMark !== null
            sourceComponent: card.selectionMark
        }
    }

    background: Rectangle {
        objectName: "cardBackground"
        radius: card.radius
        antialiasing: true
        color: CardStyle.withAlpha(card.scheme[card.colors.background], card.colors.backgroundAlpha)
        border.width: card.colors.outline !== "" ? 1 : 0
        border.color: card.colors.outline !== ""
                      ? CardStyle.withAlpha(card.scheme[card.colors.outline], card.colors.outlineAlpha)
                      : "transparent"
    }
}
