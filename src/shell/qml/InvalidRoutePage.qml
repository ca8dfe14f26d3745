pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n

// Shown when a route is opened without the value it needs.
Rectangle {
    id: page

    property var extra

    objectName: "invalidRoutePage"
    color: Theme.surface

    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: Theme.surface
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: L10n.texts.xboardRouteInvalidTitle
            font: Theme.titleLarge
            color: Theme.onSurface
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: bar.height / 2
        width: Math.min(implicitWidth, page.width - 64)
        spacing: 0

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "error_outline"
            font.family: Theme.iconFontFamily
            font.pixelSize: 64
            color: Qt.rgba(158 / 255, 158 / 255, 158 / 255, 1)
        }
        Item { implicitHeight: 16 }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: page.width - 64
            text: L10n.texts.xboardRouteInvalidMessage
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Theme.bodyLarge
            color: Theme.onSurface
        }
        Item { implicitHeight: 24 }
        Button {
            id: backButton
            objectName: "invalidRouteBack"
            Layout.alignment: Qt.AlignHCenter
            text: L10n.texts.xboardRouteInvalidBack
            font: Theme.labelLarge
            onClicked: AppShell.router.invalidRouteBack()
            contentItem: Label {
                text: backButton.text
                font: backButton.font
                color: Theme.onPrimary
                horizontalAlignment: Text.AlignHCenter
            }
            background: Rectangle {
                implicitWidth: 96
                implicitHeight: 40
                radius: 20
                color: Theme.primary
            }
        }
    }
}
