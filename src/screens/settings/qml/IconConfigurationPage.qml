import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The proxies' icons: name patterns to icon addresses in the shared map editor, each entry led
// by its icon. Every change stores the whole map.
MapEditor {
    id: page

    required property SettingsPageState state

    objectName: "page:iconConfiguration"
    title: L10n.texts.iconConfiguration
    keyLabel: L10n.texts.regExp
    valueLabel: L10n.texts.icon
    entries: page.state.rows.value("iconMap")
    subtitleBuilder: Component {
        Text {
            property var entry
            objectName: "iconAddress"
            text: entry ? entry.value : ""
            maximumLineCount: 2
            elide: Text.ElideRight
            wrapMode: Text.WrapAnywhere
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
    }
    leadingBuilder: Component {
        Rectangle {
            id: frame
            property var entry
            width: 42
            height: 42
            radius: 16
            clip: true
            color: "transparent"
            DataAddressImage {
                anchors.centerIn: parent
                source: frame.entry ? frame.entry.value : ""
                size: 42
            }
        }
    }
    onChange: entries => page.state.rows.write("iconMap", entries)
}
