pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// Explains TUN mode before it is first turned on; only its buttons close it.
Popup {
    id: dialog

    required property HomePageState state

    readonly property color green: "#43A047"

    objectName: "tunGuide"
    visible: dialog.state.tunGuideOpen
    modal: true
    closePolicy: Popup.NoAutoClose
    x: ((parent ? parent.width : width) - width) / 2
    y: ((parent ? parent.height : height) - height) / 2
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    padding: 20
    background: Rectangle {
        radius: 16
        color: Theme.surface
    }

    component OptionRow: RowLayout {
        id: row
        required property string icon
        required property string title
        required property string description
        Layout.fillWidth: true
        spacing: 12
        Label {
            Layout.alignment: Qt.AlignTop
            text: row.icon
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: dialog.green
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.title
                font.weight: Font.DemiBold
                color: Theme.onSurface
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: row.description
                color: Theme.onSurface
                opacity: 0.7
                wrapMode: Text.Wrap
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 56
            height: 56
            radius: 12
            color: Qt.rgba(0.3, 0.69, 0.31, 0.1)
            Label {
                anchors.centerIn: parent
                text: "shield"
                font.family: Theme.iconFontFamily
                font.pixelSize: 32
                color: dialog.green
            }
        }
        Label {
            objectName: "tunGuideTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.texts.xboardTunMode
            font.pixelSize: 20
            font.weight: Font.Bold
            color: Theme.onSurface
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: body.implicitHeight
            contentWidth: availableWidth
            ColumnLayout {
                id: body
                width: parent.width
                spacing: 12
                Label {
                    Layout.fillWidth: true
                    text: L10n.texts.xboardTunModeDesc
                    color: Theme.onSurface
                    opacity: 0.8
                    wrapMode: Text.Wrap
                }
                OptionRow {
                    icon: "network_check"
                    title: L10n.texts.xboardFullProxy
                    description: L10n.texts.xboardFullProxyDesc
                }
                OptionRow {
                    icon: "security"
                    title: L10n.texts.xboardTransparentProxy
                    description: L10n.texts.xboardTransparentProxyDesc
                }
                OptionRow {
                    icon: "speed"
                    title: L10n.texts.xboardPerformanceOptimization
                    description: L10n.texts.xboardPerformanceOptimizationDesc
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: advice.implicitHeight + 24
                    radius: 12
                    color: Qt.rgba(Theme.surfaceContainerHighest.r, Theme.surfaceContainerHighest.g,
                                   Theme.surfaceContainerHighest.b, 0.5)
                    ColumnLayout {
                        id: advice
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 6
                        RowLayout {
                            spacing: 6
                            Label {
                                text: "lightbulb_outline"
                                font.family: Theme.iconFontFamily
                                font.pixelSize: 18
                                color: "#FFA000"
                            }
                            Label {
                                text: L10n.texts.xboardRecommendedUsage
                                font.weight: Font.DemiBold
                                color: "#FFA000"
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: L10n.texts.xboardDailyUsage
                            color: Theme.onSurface
                            opacity: 0.8
                            wrapMode: Text.Wrap
                        }
                        Label {
                            Layout.fillWidth: true
                            text: L10n.texts.xboardBackupPlan
                            color: Theme.onSurface
                            opacity: 0.8
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "tunGuideLater"
                text: L10n.texts.xboardLater
                flat: true
                palette.buttonText: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g,
                                            Theme.onSurface.b, 0.6)
                onClicked: dialog.state.answerTunGuide(false)
            }
            Button {
                id: enable
                objectName: "tunGuideEnable"
                text: L10n.texts.xboardEnableTun
                contentItem: Label {
                    text: enable.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                }
                background: Rectangle {
                    radius: 20
                    color: dialog.green
                }
                onClicked: dialog.state.answerTunGuide(true)
            }
        }
    }
}
