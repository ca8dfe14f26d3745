pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// One external provider: its name, the time since its update and its count, its subscription
// figures, and Upload, with Sync for HTTP providers (a busy ring while it updates).
Item {
    id: card

    required property string name
    required property string ago
    required property var count
    required property string subscription
    required property real usedRatio
    required property bool isHttp
    required property bool isUpdating
    property ProvidersPageState state: null

    objectName: "providerCard:" + card.name
    implicitHeight: column.implicitHeight + 8

    Column {
        id: column
        x: 16
        y: 4
        width: card.width - 32
        spacing: 0

        Text {
            width: parent.width
            text: card.name
            font: Theme.titleMedium
            color: Theme.onSurface
            elide: Text.ElideRight
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "providerUpdated"
            width: parent.width
            text: card.ago + (Number(card.count) !== 0
                              ? "  ·  " + card.count + L10n.texts.entries : "")
            font: Theme.bodySmall
            color: Theme.onSurfaceVariant
            elide: Text.ElideRight
        }
        Item { width: 1; height: 4 }
        Column {
            visible: card.subscription !== ""
            width: parent.width
            Rectangle {
                width: parent.width
                height: 6
                radius: 3
                color: Theme.surfaceContainerHighest
                Rectangle {
                    width: parent.width * card.usedRatio
                    height: parent.height
                    radius: 3
                    color: Theme.primary
                }
            }
            Item { width: 1; height: 8 }
            Text {
                objectName: "providerSubscription"
                width: parent.width
                text: card.subscription
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
            Item { width: 1; height: 4 }
        }
        Item { width: 1; height: 8 }
        Flow {
            width: parent.width
            spacing: 12
            Button {
                objectName: "uploadButton"
                text: L10n.texts.upload
                icon.name: ""
                flat: true
                onClicked: card.state.upload(card.name)
            }
            Button {
                objectName: "syncButton"
                visible: card.isHttp && !card.isUpdating
                text: L10n.texts.sync
                flat: true
                onClicked: card.state.sync(card.name)
            }
            BusyIndicator {
                objectName: "syncBusy"
                visible: card.isHttp && card.isUpdating
                running: visible
                width: 30
                height: 30
            }
        }
        Item { width: 1; height: 4 }
    }
}
