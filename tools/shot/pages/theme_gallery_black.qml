import QtQuick
import Norvane.Shell

// ./dev shot tools/shot/pages/theme_gallery_black.qml OUT.png
ThemeGallery {
    Component.onCompleted: { Theme.darkTheme = true; Theme.pureBlack = true }
}
