pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The 88-wide rail of the home shell: Plans, Home, Account.
Rectangle {
    id: rail

    property int selectedIndex: 1
    signal selected(int index)

    width: 88
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.surface }
        GradientStop {
            position: 1
            color: Theme.darkTheme ? Qt.rgba(Theme.surfaceContainerHigh.r,
                                             Theme.surfaceContainerHigh.g,
                                             Theme.surfaceContainerHigh.b, 0.5)
                                   : Theme.surface
        }
    }

    // The soft shadow to the right.
    Rectangle {
        x: parent.width
        width: 8
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.05) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Column {
        id: destinations
        y: 24
        width: parent.width
        spacing: 12

        Repeater {
            model: AppShell.railDestinations
            delegate: Item {
                id: destination
                required property var modelData
                required property int index
                readonly property bool isSelected: index === rail.selectedIndex
                objectName: "railDestination" + index
                width: destinations.width
                height: 56

                Rectangle {
                    id: indicator
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56
                    height: 32
                    radius: 16
                    color: destination.isSelected ? Theme.secondaryContainer : "transparent"
                }
                Text {
                    anchors.centerIn: indicator
                    text: destination.isSelected ? destination.modelData.selectedIcon
                                                 : destination.modelData.icon
                    font.family: Theme.iconFontFamily
                    font.pixelSize: destination.isSelected ? 26 : 24
                    color: destination.isSelected ? Theme.onSecondaryContainer
                                                  : Theme.onSurfaceVariant
                }
                Label {
                    anchors.top: indicator.bottom
                    anchors.topMargin: 4
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.texts.lookup(destination.modelData.labelKey)
                    font.pixelSize: destination.isSelected ? 12 : 11
                    font.weight: destination.isSelected ? 600 : Font.Normal
                    color: destination.isSelected ? Theme.onSurface : Theme.onSurfaceVariant
                }
                TapHandler {
                    onTapped: rail.selected(destination.index)
                }
            }
        }
    }

    Column {
        anchors.bottom: parent.bottom
        width: parent.width
        Item { width: 1; height: 8 }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop {
                    position: 0.5
                    color: Qt.rgba(Theme.outline.r, Theme.outline.g, Theme.outline.b, 0.3)
                }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Item { width: 1; height: 16 }
        // The user centre menu, when the account screens brought it.
        Loader {
            id: userCenter
            readonly property var registeredPages: PageRegistry.pages
            objectName: "railUserCenter"
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: userCenter.registeredPages.UserCenterMenu ?? null
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "ORVIX"
            font: Theme.labelSmall
            color: Theme.onSurfaceVariant
        }
        Item { width: 1; height: 16 }
    }
}
