pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Norvane.Shell

// A popup's menu: one row per entry ({label, icon, onSelected}), a hairline between rows.
// Pressing a row closes the popup that holds the list first, then runs the entry's action, so
// that what the action opens stands over the screen rather than over the popup.
Item {
    id: menu

    property var entries: []
    // The popup holding the list; the anchored popup sets it.
    property var popupRoute: null

    objectName: "popupMenuList"
    implicitWidth: {
        let widest = 0
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                widest = Math.max(widest, row.implicitWidth)
        }
        return widest
    }
    implicitHeight: column.implicitHeight

    function choose(entry) {
        if (menu.popupRoute)
            menu.popupRoute.close()
        if (entry.onSelected)
            entry.onSelected()
    }

    // A soft shadow of the raised surface, in layers that every renderer draws.
    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            x: -index
            y: 2 - index
            width: menu.width + 2 * index
            height: menu.height + 2 * index
            radius: 14 + index
            color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.06)
        }
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 14
        color: Theme.surfaceContainerHigh

        Column {
            id: column
            width: parent.width
            Repeater {
                id: rows
                model: menu.entries
                delegate: T.ItemDelegate {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "popupMenuEntry"
                    width: column.width
                    implicitWidth: Math.max(200, implicitContentWidth) + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    leftPadding: 16
                    topPadding: 16
                    rightPadding: 64
                    bottomPadding: 16
                    hoverEnabled: true
                    onClicked: menu.choose(row.modelData)

                    // The surface below is the rows' colour; the press effect stays inside its
                    // rounded corners.
                    background: Item {
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 4
                            radius: 10
                            color: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b,
                                           row.down ? 0.12 : row.hovered ? 0.08 : 0)
                        }
                        // The divider takes no room of its own.
                        Rectangle {
                            objectName: "popupDivider"
                            visible: row.index < menu.entries.length - 1
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Theme.outlineVariant
                        }
                    }
                    contentItem: Row {
                        spacing: 16
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.icon ?? ""
                            font.family: Theme.iconFontFamily
                            font.pixelSize: 19
                            color: Theme.onSurface
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.label ?? ""
                            font: ViewRules.withPixelSize(Theme.bodyMedium, 15 * Theme.textScale)
                            color: Theme.onSurface
                        }
                    }
                }
            }
        }
    }
}
