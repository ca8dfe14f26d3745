pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// Rule or global, and the TUN chip; both follow the core configuration patch.
RowLayout {
    id: root

    required property HomePageState state

    readonly property color green: "#43A047"

    spacing: 8

    component Segment: Button {
        id: segment
        required property int mode
        required property string glyph
        required property string label
        readonly property bool selected: root.state.mode === segment.mode
        Layout.fillWidth: true
        // The two segments share the width evenly, whatever their labels.
        Layout.preferredWidth: 1
        checkable: false
        contentItem: RowLayout {
            spacing: 6
            Label {
                Layout.alignment: Qt.AlignVCenter
                text: segment.glyph
                font.family: Theme.iconFontFamily
                font.pixelSize: 18
                color: segment.selected ? Theme.onSecondaryContainer : Theme.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: segment.label
                elide: Text.ElideRight
                color: segment.selected ? Theme.onSecondaryContainer : Theme.onSurface
            }
        }
        background: Rectangle {
            radius: 20
            color: segment.selected ? Theme.secondaryContainer : "transparent"
            border.width: 1
            border.color: Theme.outline
        }
        onClicked: if (!segment.selected) root.state.selectMode(segment.mode)
    }

    Segment {
        objectName: "modeRule"
        mode: HomePageState.Rule
        glyph: "shield"
        label: L10n.texts.rule
    }
    Segment {
        objectName: "modeGlobal"
        mode: HomePageState.Global
        glyph: "public"
        label: L10n.texts.global
    }

    Button {
        id: tunChip
        objectName: "tunChip"
        text: "TUN"
        checked: root.state.tunEnabled
        onClicked: root.state.toggleTun(!root.state.tunEnabled)
        // The style's checked text is its bright colour, lost on the light green.
        contentItem: Label {
            text: tunChip.text
            font: tunChip.font
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.onSurface
        }
        background: Rectangle {
            radius: 8
            color: tunChip.checked ? Qt.rgba(0.26, 0.63, 0.28, 0.18) : Theme.surfaceContainerHigh
            border.width: tunChip.checked ? 1 : 0
            border.color: root.green
        }
    }
}
