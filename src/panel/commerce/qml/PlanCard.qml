pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n

// One plan of the plans page: name and starting price, quota and speed, the feature list and
// Buy Now; the wide page's form is more compact.
Rectangle {
    id: card

    property var plan: ({})
    property bool compact: false

    signal buy(var planId)

    objectName: "planCard:" + (card.plan.id ?? "")
    implicitHeight: cardColumn.implicitHeight + (card.compact ? 28 : 36)
    radius: 16
    color: Theme.surfaceContainer
    border.width: 1
    border.color: Qt.rgba(Theme.outlineVariant.r, Theme.outlineVariant.g,
                          Theme.outlineVariant.b, 0.5)

    ColumnLayout {
        id: cardColumn
        anchors.fill: parent
        anchors.margins: card.compact ? 14 : 18
        spacing: card.compact ? 10 : 14

        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "planName"
                Layout.fillWidth: true
                text: card.plan.name ?? ""
                font.bold: true
                font.pixelSize: card.compact ? 17 : 19
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "priceChip"
                visible: card.plan.hasPrice ?? false
                implicitWidth: chipText.implicitWidth + 20
                implicitHeight: 28
                radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#1e88e5" }
                    GradientStop { position: 1; color: "#42a5f5" }
                }
                Label {
                    id: chipText
                    anchors.centerIn: parent
                    text: card.plan.priceText ?? ""
                    font.bold: true
                    color: "white"
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 12
            Row {
                spacing: 4
                Text {
                    text: "data_usage"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 16
                    color: Theme.onSurfaceVariant
                }
                Label {
                    objectName: "planTraffic"
                    text: card.plan.trafficText ?? ""
                    color: Theme.onSurfaceVariant
                }
            }
            Row {
                spacing: 4
                Text {
                    text: "speed"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 16
                    color: Theme.onSurfaceVariant
                }
                Label {
                    objectName: "planSpeed"
                    text: card.plan.speedText ?? ""
                    color: Theme.onSurfaceVariant
                }
            }
        }
        Rectangle {
            objectName: "planFeatures"
            Layout.fillWidth: true
            visible: (card.plan.features?.length ?? 0) > 0
            implicitHeight: featureColumn.implicitHeight + 20
            radius: 10
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.06)
            border.width: 1
            border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.2)
            Column {
                id: featureColumn
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 6
                Repeater {
                    model: card.plan.features ?? []
                    Label {
                        required property var modelData
                        objectName: "planFeature"
                        width: featureColumn.width
                        wrapMode: Text.Wrap
                        text: (modelData.icon !== "" ? modelData.icon + " " : "")
                              + modelData.feature
                        color: modelData.color !== "" ? modelData.color : Theme.onSurface
                    }
                }
            }
        }
        Button {
            id: buyButton
            objectName: "buyNow"
            Layout.fillWidth: true
            visible: card.plan.hasPrice ?? false
            implicitHeight: card.compact ? 40 : 46
            onClicked: card.buy(card.plan.id)
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    Text {
                        text: "shopping_cart"
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 18
                        color: "white"
                    }
                    Label {
                        text: L10n.texts?.xboardBuyNow ?? ""
                        font.bold: true
                        color: "white"
                    }
                }
            }
            background: Rectangle {
                radius: 12
                color: buyButton.pressed ? "#1565c0" : "#1e88e5"
            }
        }
    }
}
