pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Commerce

// "/plans" and the plans tab: the visible plans as cards, one column up to 768 wide whose
// "Buy Now" pushes the purchase page, two columns above that show the purchase page in place
// of the list.
Rectangle {
    id: page

    property string titleKey
    property var extra
    property PlanListPageState state
    readonly property bool wide: CommerceScreens.plansWide(page.width)
    readonly property PlanPurchasePageState purchase: page.state?.purchase ?? null
    readonly property bool embedded: page.wide && page.purchase !== null

    objectName: "page:plans"
    color: Theme.surface

    // After the first frame; Qt.callLater is a plain function lint cannot type.
    Component.onCompleted: Qt.callLater(() => page.state?.opened()) // qmllint disable type

    BackGuard {
        id: backGuard
        enabled: !page.wide
        // Set as a value: the property's name reads to the linter as a signal handler.
        Component.onCompleted: backGuard.onPop = () => {
            page.state?.back();
            return false;
        }
    }

    // The app bar: the plans title on the narrow page, the purchase title with its back arrow
    // while the wide page shows a plan.
    Rectangle {
        id: bar
        objectName: "plansAppBar"
        visible: !page.wide || page.embedded
        width: parent.width
        height: visible ? 56 : 0
        color: Theme.surface
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 16
            spacing: 4
            ToolButton {
                objectName: "plansBack"
                visible: page.embedded
                text: "arrow_back"
                font.family: Theme.iconFontFamily
                font.pixelSize: 22
                ToolTip.visible: hovered
                ToolTip.text: "返回"
                onClicked: page.state.clearSelection()
            }
            Label {
                objectName: "plansTitle"
                Layout.fillWidth: true
                leftPadding: page.embedded ? 0 : 8
                text: page.embedded ? (L10n.texts?.xboardPurchaseSubscription ?? "")
                                    : (L10n.texts?.xboardPlanInfo ?? "")
                font.pixelSize: 20
                font.bold: true
                color: Theme.onSurface
                elide: Text.ElideRight
            }
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        PlanPurchaseView {
            anchors.fill: parent
            visible: page.embedded
            state: page.embedded ? page.purchase : null
        }

        Item {
            objectName: "plansContent"
            anchors.fill: parent
            visible: !page.embedded

            BusyIndicator {
                objectName: "plansLoading"
                anchors.centerIn: parent
                visible: page.state?.isLoading ?? false
                running: visible
            }
            ColumnLayout {
                objectName: "plansError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 360)
                visible: !(page.state?.isLoading ?? false) && (page.state?.hasError ?? false)
                spacing: 10
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "error_outline"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 56
                    color: Theme.error
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "加载失败"
                    font.bold: true
                    font.pixelSize: 18
                    color: Theme.error
                }
                Label {
                    objectName: "plansErrorText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.state?.errorMessage ?? ""
                    color: Theme.error
                }
                Button {
                    objectName: "plansRetry"
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.texts?.xboardRetry ?? ""
                    onClicked: page.state.refresh()
                }
            }
            ColumnLayout {
                objectName: "plansEmpty"
                anchors.centerIn: parent
                visible: !(page.state?.isLoading ?? false) && !(page.state?.hasError ?? false)
                         && (page.state?.plans.length ?? 0) === 0
                spacing: 8
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "inbox"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 64
                    color: "#9e9e9e"
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "暂无套餐信息"
                    color: "#9e9e9e"
                }
            }

            // The cards, in a list that pulls to refresh: two columns on the wide page.
            ListView {
                id: list
                objectName: "plansList"
                anchors.fill: parent
                anchors.margins: 16
                visible: !(page.state?.isLoading ?? false) && !(page.state?.hasError ?? false)
                         && (page.state?.plans.length ?? 0) > 0
                clip: true
                spacing: 16
                readonly property int columns: page.wide ? 2 : 1
                readonly property real cardWidth: (width - (columns - 1) * 16) / columns
                // Rows of `columns` plans.
                model: {
                    const plans = page.state?.plans ?? [];
                    const rows = [];
                    for (let i = 0; i < plans.length; i += list.columns)
                        rows.push(plans.slice(i, i + list.columns));
                    return rows;
                }
                onDragEnded: if (list.contentY < -80) page.state.refresh()
                delegate: Row {
                    id: planRow
                    required property var modelData
                    spacing: 16
                    Repeater {
                        model: planRow.modelData
                        PlanCard {
                            required property var modelData
                            width: list.cardWidth
                            plan: modelData
                            compact: page.wide
                            onBuy: planId => page.state.buy(planId, page.wide)
                        }
                    }
                }
                ScrollBar.vertical: ScrollBar {}
            }
        }
    }
}
