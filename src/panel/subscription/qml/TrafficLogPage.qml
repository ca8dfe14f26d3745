pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Subscription

// "/traffic/log": the panel's traffic records, one card per day, with the refresh of the title
// bar, pull-to-refresh, and the empty and error states.
Item {
    id: page

    property string titleKey
    property var extra
    // Built by the app's root; kept across visits.
    property TrafficLogPageState state: null

    objectName: "page:trafficLog"

    Component.onCompleted: if (page.state) page.state.opened()

    component Figure: RowLayout {
        id: figure
        property string glyph
        property string label
        property string value
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 6
        Text {
            text: figure.glyph
            font.family: Theme.iconFontFamily
            font.pixelSize: 18
            color: Theme.onSurfaceVariant
        }
        // Takes the rest of the column, so the figures stand in equal columns.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: figure.label
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                text: figure.value
                elide: Text.ElideRight
                font.pixelSize: 14
                color: Theme.onSurface
            }
        }
    }

    CommonPageFrame {
        anchors.fill: parent
        title: L10n.texts.xboardTrafficLog
        showBack: true
        onBackRequested: AppShell.router.canPop ? AppShell.router.pop() : AppShell.router.go("/")
        actions: [
            IconAction {
                objectName: "trafficRefresh"
                glyph: "refresh"
                onClicked: {
                    GlobalToast.showFloatingToast(L10n.texts.xboardRefreshingTrafficLog)
                    page.state?.load()
                }
            }
        ]

        Item {
            anchors.fill: parent

            BusyIndicator {
                objectName: "trafficLoading"
                anchors.centerIn: parent
                visible: page.state?.body === TrafficLogPageState.Progress
                running: visible
            }

            ListView {
                id: list
                objectName: "trafficList"
                anchors.fill: parent
                anchors.margins: 16
                visible: page.state?.body === TrafficLogPageState.List
                model: page.state?.logs ?? null
                spacing: 12
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                // Pulling down past the top loads again.
                onDragEnded: if (contentY < -64) page.state?.load()
                delegate: Rectangle {
                    id: card
                    required property string dayText
                    required property string totalText
                    required property string upText
                    required property string downText
                    required property string rateText
                    objectName: "trafficCard"
                    width: list.width
                    implicitHeight: cardColumn.implicitHeight + 32
                    radius: 12
                    color: Theme.surfaceContainer
                    ColumnLayout {
                        id: cardColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 12
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                text: "calendar_today"
                                font.family: Theme.iconFontFamily
                                font.pixelSize: 18
                                color: Theme.onSurfaceVariant
                            }
                            Label {
                                objectName: "trafficDay"
                                Layout.fillWidth: true
                                text: card.dayText !== "" ? card.dayText : L10n.texts.unknownTime
                                font.bold: true
                                color: Theme.onSurface
                            }
                            Label {
                                objectName: "trafficTotal"
                                text: card.totalText
                                font.bold: true
                                color: Theme.primary
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Figure {
                                objectName: "trafficUp"
                                glyph: "arrow_upward"
                                label: L10n.texts.xboardTrafficUp
                                value: card.upText
                            }
                            Figure {
                                objectName: "trafficDown"
                                glyph: "arrow_downward"
                                label: L10n.texts.xboardTrafficDown
                                value: card.downText
                            }
                            Figure {
                                objectName: "trafficRate"
                                visible: card.rateText !== ""
                                glyph: "speed"
                                label: L10n.texts.xboardTrafficRate
                                value: card.rateText
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "trafficEmpty"
                anchors.centerIn: parent
                visible: (page.state?.body ?? TrafficLogPageState.Empty) === TrafficLogPageState.Empty
                spacing: 12
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "bar_chart"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 64
                    color: Theme.onSurfaceVariant
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.texts.xboardNoTrafficRecords
                    color: Theme.onSurfaceVariant
                }
            }

            LoadFailedView {
                objectName: "trafficError"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: page.state?.body === TrafficLogPageState.Failed
                error: page.state?.error ?? ""
                onRetry: page.state?.load()
            }
        }
    }
}
