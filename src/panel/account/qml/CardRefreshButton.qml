import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Account

// The refresh button of both subscription cards: a small ring instead of the icon, and
// disabled, while the user's records load.
ToolButton {
    id: button

    required property SubscriptionCardState state
    readonly property bool loading: button.state !== null && button.state.loading

    implicitWidth: 32
    implicitHeight: 32
    enabled: button.state !== null && !button.loading
    hoverEnabled: true
    ToolTip.visible: button.hovered
    ToolTip.text: L10n.texts.xboardRefresh
    onClicked: if (button.state) button.state.refresh()

    contentItem: Item {
        Label {
            anchors.centerIn: parent
            visible: !button.loading
            text: "refresh"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: Theme.primary
        }
        // The small progress ring.
        Shape {
            objectName: "refreshRing"
            anchors.centerIn: parent
            width: 18
            height: 18
            visible: button.loading
            ShapePath {
                strokeColor: Theme.primary
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: 9
                    centerY: 9
                    radiusX: 7
                    radiusY: 7
                    startAngle: 0
                    sweepAngle: 270
                }
            }
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: button.loading
            }
        }
    }
    background: Rectangle {
        radius: 16
        color: button.hovered ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
                              : "transparent"
    }
}
