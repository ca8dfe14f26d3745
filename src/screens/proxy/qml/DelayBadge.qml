pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Norvane.Shell
import Norvane.Screens.Proxy

// The node selector's compact delay: a running test (0), no result yet (undefined) or the
// measured or failed value in the delay colour. Tapping it asks for a test in every state.
Item {
    id: badge

    // undefined: not tested; 0: a test runs; negative: failed; positive: milliseconds.
    property var delay: undefined
    signal tapped()

    readonly property bool running: badge.delay === 0
    readonly property bool untested: badge.delay === undefined || badge.delay === null
    readonly property color tint: badge.running || badge.untested
        ? Theme.primary : DelayStyle.color(badge.delay)

    objectName: "delayBadge"
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(row.implicitHeight, 16)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: badge.running ? 4 : badge.untested ? 4 : 6

        Item {
            objectName: "delayBadgeRing"
            visible: badge.running
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: Theme.primary
                    strokeWidth: 1.5
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 6
                        centerY: 6
                        radiusX: 5.25
                        radiusY: 5.25
                        startAngle: 0
                        sweepAngle: 270
                    }
                }
                RotationAnimator on rotation {
                    running: badge.running && badge.visible
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
        }

        Text {
            objectName: "delayBadgeRefresh"
            visible: badge.untested
            anchors.verticalCenter: parent.verticalCenter
            text: "refresh"
            font.family: Theme.iconFontFamily
            font.pixelSize: 14
            color: Theme.onSurfaceVariant
        }

        Item {
            objectName: "delayBadgeDot"
            visible: !badge.running && !badge.untested
            width: 8
            height: 8
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.centerIn: parent
                width: 12
                height: 12
                radius: 6
                color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.3)
            }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: badge.tint
            }
        }

        Text {
            objectName: "delayBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.running ? "测试中"
                : badge.untested ? "自动测试中" : DelayStyle.badgeText(badge.delay)
            color: badge.untested ? Theme.onSurfaceVariant : badge.tint
            font.weight: badge.running ? Font.Medium : badge.untested ? Font.Normal : Font.DemiBold
            font.pixelSize: 12
        }
    }

    TapHandler {
        onTapped: badge.tapped()
    }
}
