pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The home dashboard: the outbound mode, the connect button and the proxy groups, spaced in
// the tier the window's height gives.
Rectangle {
    id: page

    required property HomePageState state

    objectName: "page:xboardHome"
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.rgba(Theme.primaryContainer.r, Theme.primaryContainer.g,
                                                 Theme.primaryContainer.b, 0.3) }
        GradientStop { position: 1; color: Theme.surface }
    }

    // The height left between the fixed bars above and below the page.
    Binding {
        target: page.state
        property: "availableHeight"
        value: (page.Window.window ? page.Window.height : page.height) - 56 - 60
    }

    Flickable {
        id: scroller
        objectName: "dashboardScroll"
        anchors.fill: parent
        anchors.topMargin: page.state.pageMargin
        anchors.bottomMargin: page.state.pageMargin
        contentWidth: width
        contentHeight: sections.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: sections
            width: scroller.width
            height: Math.max(implicitHeight, scroller.height)
            spacing: page.state.sectionGap

            OutboundModeSwitch {
                objectName: "modeSwitch"
                Layout.fillWidth: true
                Layout.leftMargin: page.state.sideInset
                Layout.rightMargin: page.state.sideInset
                state: page.state
            }

            ConnectButton {
                objectName: "connectSection"
                Layout.fillWidth: true
                Layout.leftMargin: page.state.sideInset
                Layout.rightMargin: page.state.sideInset
                state: page.state
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 3

                Label {
                    objectName: "nodeName"
                    Layout.fillWidth: true
                    text: page.state.nodeName !== "" ? page.state.nodeName
                                                     : L10n.texts.xboardNoAvailableNodes
                    elide: Text.ElideRight
                    font.weight: Font.DemiBold
                    color: Theme.onSurface
                }
                Label {
                    objectName: "nodeHint"
                    visible: page.state.nodeName === ""
                    text: L10n.texts.xboardClickToSetupNodes
                    font.pixelSize: 12
                    color: Theme.onSurfaceVariant
                }
            }

            ListView {
                objectName: "groupList"
                Layout.fillWidth: true
                Layout.preferredHeight: contentHeight
                interactive: false
                model: page.state.groups
                delegate: Label {
                    required property string name
                    required property string now
                    objectName: "group:" + name
                    width: ListView.view.width
                    height: 32
                    leftPadding: page.state.sideInset
                    text: now ? name + " · " + now : name
                    color: Theme.onSurface
                }
            }

            Item {
                objectName: "spareSpace"
                visible: page.state.fillsSpare
                Layout.fillHeight: true
            }
        }
    }

    TunGuideDialog {
        state: page.state
    }
}
