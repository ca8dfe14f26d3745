pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// Stands for a screen that another part of the app will bring: its title only.
Rectangle {
    id: page

    property string titleKey
    property var extra

    objectName: "page:" + titleKey
    color: Theme.surface

    Label {
        anchors.centerIn: parent
        text: L10n.texts.lookup(page.titleKey)
        font: Theme.headlineSmall
        color: Theme.onSurface
    }
}
