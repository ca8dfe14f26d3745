import QtQuick
import Norvane.Shell

// ./dev shot tools/shot/pages/dialog_tip.qml OUT.png: the tip dialog over the theme gallery.
Item {
    id: root
    ThemeGallery { anchors.fill: parent }
    Component.onCompleted: {
        Dialogs.attach(root);
        Qt.callLater(() => Dialogs.showTipDialog(
            "The cache is corrupt. Do you want to clear it?", { title: "tip" }));
    }
}
