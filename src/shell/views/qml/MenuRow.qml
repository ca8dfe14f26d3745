pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Norvane.Shell

// A tappable menu row: icon, title and a chevron. `color` tints the icon and the title.
T.Control {
    id: row

    property string icon
    property string title
    property var color: undefined
    readonly property bool tinted: color !== undefined && color !== null

    objectName: "menuRow"
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    readonly property bool down: tap.pressed

    signal clicked()

    TapHandler {
        id: tap
        onTapped: row.clicked()
    }

    background: Rectangle {
        color: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b,
                       row.down ? 0.12 : row.hovered ? 0.08 : 0)
    }

    contentItem: MenuRowContent {
        icon: row.icon
        iconColor: row.tinted ? row.color : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g,
                                                       Theme.onSurface.b, 0.75)
        title: row.title
        titleColor: row.tinted ? row.color : Theme.onSurface
    }
}
