pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// One log line: the payload coloured by its level, the level as a chip that reports it as a
// keyword, and the line's time.
Item {
    id: row

    required property string payload
    required property string level
    required property string dateTime
    // Transparent: the title's own colour.
    required property color levelColor
    // A hairline at the bottom edge, taking no height: it tells where a line's chip ends.
    property bool dividerBelow: false

    signal keywordChosen(string keyword)

    objectName: "logItem"
    implicitHeight: column.implicitHeight + 8

    Rectangle {
        objectName: "logDivider"
        visible: row.dividerBelow
        y: row.height - height
        width: row.width
        height: 1
        color: Theme.outlineVariant
    }

    Column {
        id: column
        x: 16
        y: 4
        width: row.width - 32
        spacing: 16

        Text {
            objectName: "logPayload"
            width: parent.width
            text: row.payload
            wrapMode: Text.Wrap
            font: Theme.bodyLarge
            color: row.levelColor.a > 0 ? row.levelColor : Theme.onSurface
        }
        Item {
            width: parent.width
            height: chip.implicitHeight
            CommonChip {
                id: chip
                objectName: "logLevelChip"
                label: row.level
                type: "action"
                onTapped: row.keywordChosen(row.level)
            }
            Text {
                objectName: "logTime"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.dateTime
                font: Theme.bodySmall
                color: CardStyle.withAlpha(Theme.onSurface, 153)
            }
        }
    }
}
