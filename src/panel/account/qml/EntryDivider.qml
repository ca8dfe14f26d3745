import QtQuick
import Norvane.Shell

// The thin line between two entries, indented past their icons.
Rectangle {
    x: 56
    width: (parent ? parent.width : 0) - 56
    height: 1
    color: Theme.outlineVariant
}
