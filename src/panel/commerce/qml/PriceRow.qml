import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell

// One row of the purchase page's price summary: a label and its amount.
RowLayout {
    id: row

    property string label
    property string value
    property color valueColor: Theme.onSurface
    property bool struck: false

    Layout.fillWidth: true

    Label {
        Layout.fillWidth: true
        text: row.label
        color: Theme.onSurfaceVariant
    }
    Label {
        objectName: "priceValue"
        text: row.value
        color: row.valueColor
        font.strikeout: row.struck
    }
}
