pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The app's mark, name and version (five quick taps on them unlock developer mode), what it
// is, the update check and the project page.
Flickable {
    id: page

    required property AboutPageState state

    objectName: "page:about"
    contentWidth: width
    contentHeight: column.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        x: 16
        width: page.width - 32
        topPadding: 16

        Row {
            objectName: "aboutHeader"
            spacing: 16
            TapHandler { onTapped: page.state.tapHeader() }
            Rectangle {
                width: 64
                height: 64
                radius: 16
                // The mark is white: on the dark scheme's light primary it would not show.
                color: Theme.darkTheme ? Theme.onPrimaryFixedVariant : Theme.primary
                Image {
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    source: "qrc:/norvane/settings/assets/images/icon_white.png"
                    fillMode: Image.PreserveAspectFit
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: "ORVIX"
                    font: Theme.headlineSmall
                    color: Theme.onSurface
                }
                Text {
                    objectName: "aboutVersion"
                    text: page.state.version
                    font: Theme.labelLarge
                    color: Theme.onSurfaceVariant
                }
            }
        }
        Item { width: 1; height: 24 }
        Text {
            width: column.width
            text: L10n.texts.desc
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.onSurface
        }
        Item { width: 1; height: 12 }
        ListSectionTitle {
            width: column.width
            title: L10n.texts.more
        }
        ListItem {
            objectName: "checkUpdate"
            width: column.width
            title: L10n.texts.checkUpdate
            onTapped: page.state.checkForUpdates()
        }
        ListItem {
            objectName: "projectPage"
            width: column.width
            title: L10n.texts.basedOnNorvane
            trailing: Text {
                text: "launch"
                font.family: Theme.iconFontFamily
                font.pixelSize: 24
                color: Theme.onSurfaceVariant
            }
            onTapped: page.state.openProjectPage()
        }
    }
}
