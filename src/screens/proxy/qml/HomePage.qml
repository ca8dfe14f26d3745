pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The home dashboard: the panel's sections, the outbound mode, the connect button and the node
// selector, spaced in the tier the window's height gives.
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
            // The sections keep to the top: the spare height goes to the flexible space, or
            // stays below the content when there is none.
            height: page.state.fillsSpare ? Math.max(implicitHeight, scroller.height)
                                          : implicitHeight
            spacing: page.state.sectionGap

            // The panel's notices and the subscription usage card stand here, without a gap
            // between them; each shows once the panel screens bring its content.
            ColumnLayout {
                objectName: "panelSections"
                Layout.fillWidth: true
                spacing: 0
                visible: notices.visible || usage.visible
                // The notice strip comes from the support screens, by name.
                Loader {
                    id: notices
                    readonly property var registeredPages: PageRegistry.pages
                    objectName: "noticesSection"
                    Layout.fillWidth: true
                    sourceComponent: notices.registeredPages.NoticeCarousel ?? null
                    visible: notices.status === Loader.Ready && notices.implicitHeight > 0
                }
                // The subscription card comes from the account screens, by name.
                Loader {
                    id: usage
                    readonly property var registeredPages: PageRegistry.pages
                    objectName: "usageSection"
                    Layout.fillWidth: true
                    Layout.leftMargin: page.state.sideInset
                    Layout.rightMargin: page.state.sideInset
                    sourceComponent: usage.registeredPages.HomeSubscriptionCard ?? null
                    visible: usage.status === Loader.Ready && usage.implicitHeight > 0
                }
            }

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

            HomeNodeSelector {
                objectName: "nodeSelector"
                Layout.fillWidth: true
                state: page.state
            }

            Item {
                objectName: "spareSpace"
                visible: page.state.fillsSpare
                Layout.fillHeight: true
            }
        }
    }

    // The switch pushes the proxies page with its delay test when the app registered its
    // state; without one (previews, shots) the switcher over the page lists the groups.
    readonly property var registeredStates: PageRegistry.states
    Connections {
        target: page.state
        function onSwitcherOpenChanged() {
            if (page.state.switcherOpen && (page.registeredStates.ProxiesPage ?? null)) {
                page.state.closeNodeSwitcher()
                ProxiesScreens.open(page, true)
            }
        }
    }

    NodeSwitcher {
        anchors.fill: parent
        visible: page.state.switcherOpen
        state: page.state
    }

    TunGuideDialog {
        state: page.state
    }
}
