import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n

// One period of the purchase page: its label and price, the reduced price beside the struck
// full one when a coupon applies; blue when selected.
Rectangle {
    id: card

    // period, labelKey, priceText, struckText, selected.
    property var option: ({})
    // The sizes of CommerceScreens.periodGeometry.
    property var geometry: ({})
    readonly property bool selected: card.option.selected ?? false

    signal chosen(string period)

    objectName: "period:" + (card.option.period ?? "")
    radius: card.geometry.radius ?? 8
    border.width: card.selected ? 0 : 1
    border.color: Theme.outlineVariant
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: card.selected ? "#1e88e5" : Theme.surfaceContainerHigh }
        GradientStop { position: 1; color: card.selected ? "#42a5f5" : Theme.surfaceContainerHigh }
    }

    TapHandler { onTapped: card.chosen(card.option.period ?? "") }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: card.geometry.padding ?? 6
        spacing: 2
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: card.selected ? "check_circle" : "radio_button_unchecked"
            font.family: Theme.iconFontFamily
            font.pixelSize: card.geometry.icon ?? 14
            color: card.selected ? "white" : Theme.onSurfaceVariant
        }
        Label {
            objectName: "periodLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            text: L10n.texts?.lookup(card.option.labelKey ?? "") ?? ""
            font.pixelSize: card.geometry.labelSize ?? 11
            color: card.selected ? "white" : Theme.onSurface
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            Label {
                objectName: "struckPrice"
                visible: (card.option.struckText ?? "") !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: card.option.struckText ?? ""
                font.strikeout: true
                font.pixelSize: card.geometry.struckSize ?? 9
                color: card.selected ? Qt.rgba(1, 1, 1, 0.7) : Theme.onSurfaceVariant
            }
            Label {
                objectName: "price"
                text: card.option.priceText ?? ""
                font.bold: true
                font.pixelSize: card.geometry.priceSize ?? 13
                color: card.selected ? "white" : "#1e88e5"
            }
        }
    }
}
