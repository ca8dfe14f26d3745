import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A section of the account page: a heading over a card holding its entries.
Column {
    id: section

    property string heading
    property string icon
    property color headingColor: Theme.onSurface
    default property alias entries: card.data

    spacing: 8

    Row {
        x: 4
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: section.icon !== ""
            text: section.icon
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: section.headingColor
        }
        Label {
            objectName: "sectionHeading"
            text: section.heading
            font: ViewRules.withWeight(Theme.titleMedium, 700)
            color: section.headingColor
        }
    }
    Rectangle {
        width: section.width
        height: card.implicitHeight
        radius: 16
        color: Theme.surfaceContainerLow
        clip: true
        Column {
            id: card
            width: parent.width
        }
    }
}
