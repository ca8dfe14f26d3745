pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Norvane.Shell

// A menu row with an optional badge before its trailing icon (a chevron unless one is given).
T.Control {
    id: row

    property string icon
    property string title
    property string badge
    property string trailingIcon

    objectName: "badgeMenuRow"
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

    contentItem: MenuRowContent { // qmllint disable deferred-property-id
        icon: row.icon
        iconColor: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.75)
        title: row.title
        titleColor: Theme.onSurface
        trailingIcon: row.trailingIcon

        Rectangle {
            objectName: "menuBadge"
            visible: row.badge !== ""
            width: visible ? badgeText.implicitWidth + 16 : 0
            height: badgeText.implicitHeight + 8
            radius: 12
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.15)
            border.width: 0.5
            border.color: Qt.rgba(Theme.outlineVariant.r, Theme.outlineVariant.g,
                                  Theme.outlineVariant.b, 0.3)
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: row.badge
                font: ViewRules.withWeight(Theme.labelSmall, 600)
                color: Theme.primary
            }
        }
    }
}
