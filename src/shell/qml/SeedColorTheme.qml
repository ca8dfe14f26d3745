pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Shows its children under a scheme generated from seedColor (or the app's default seed when
// none is given), at the app's brightness. Children read the roles from `colors`; shared views
// under it (cards, chips) take the scheme through ThemeScope without being told.
Item {
    id: root

    property var seedColor
    readonly property SchemeColors colors: seed.colors
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    SeedScheme {
        id: seed
        theme: Theme
        seedColor: root.seedColor
    }

    Item {
        id: holder
        anchors.fill: parent
        ThemeScope.scheme: seed.colors
    }
}
