pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.Screens.Proxy

// A group's header card in the list layout: icon, name, type and chosen node, and while the
// group is unfolded its locate and delay-test buttons; a tap folds or unfolds it.
CommonCard {
    id: header

    property ProxiesPageState state: null
    property string group
    property string subtitle
    property string icon
    property bool unfolded: false
    // The list and the map reach QML as a JS array and object, which qmllint does not know.
    readonly property bool testing: header.state !== null && header.state.testingGroups.includes(header.group) // qmllint disable type
    readonly property string iconStyleName: header.state ? header.state.style["iconStyle"] : "standard" // qmllint disable type
    readonly property int iconStyle: header.iconStyleName === "none" ? 0
                                     : header.iconStyleName === "icon" ? 2 : 1

    signal fold()
    signal locate()

    objectName: "groupHeader:" + header.group
    type: "filled"
    radius: 16 * (1 + (Theme.textScale - 1) * 0.5)
    onClicked: header.fold()

    Item {
        anchors.fill: parent

        Row {
            id: leading
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: trailing.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: header.iconStyle === 0 ? 0 : 16

            Rectangle {
                visible: header.iconStyle !== 0
                height: parent.height
                width: height
                radius: header.iconStyle === 1 ? 12 : 0
                color: header.iconStyle === 1 ? Theme.secondaryContainer : "transparent"
                Image {
                    anchors.centerIn: parent
                    width: parent.height - (header.iconStyle === 1 ? 12 : 8)
                    height: width
                    source: header.icon.indexOf(":") > 0 ? header.icon : ""
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                }
                Text {
                    anchors.centerIn: parent
                    visible: header.icon.indexOf(":") <= 0
                    text: header.group.length > 0 ? header.group.charAt(0) : ""
                    font: Theme.titleMedium
                    color: Theme.onSecondaryContainer
                }
            }
            Column {
                width: leading.width - (header.iconStyle === 0 ? 0 : leading.height + 16)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "groupName"
                    width: parent.width
                    text: header.group
                    font: Theme.titleMedium
                    color: Theme.onSurface
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "groupSubtitle"
                    width: parent.width
                    text: header.subtitle
                    font: Theme.bodyMedium
                    color: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g,
                                   Theme.onSurfaceVariant.b, 204 / 255)
                    elide: Text.ElideRight
                }
            }
        }

        Row {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            IconAction {
                objectName: "locateButton"
                visible: header.unfolded
                glyph: "adjust"
                width: 32
                height: 32
                onClicked: header.locate()
            }
            Item { visible: header.unfolded; width: 2; height: 1 }
            IconAction {
                objectName: "groupDelayButton"
                visible: header.unfolded
                enabled: !header.testing
                glyph: "network_ping"
                width: 32
                height: 32
                onClicked: if (header.state) header.state.testGroupDelay(header.group)
            }
            Item { width: 6; height: 1 }
            IconAction {
                objectName: "foldButton"
                glyph: header.unfolded ? "expand_less" : "expand_more"
                width: 32
                height: 32
                onClicked: header.fold()
            }
        }
    }
}
