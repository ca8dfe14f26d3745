import QtQuick
import Norvane.Shell

// ./dev shot tools/shot/pages/theme_gallery_light.qml OUT.png
ThemeGallery {
    Component.onCompleted: { Theme.darkTheme = false }
}
