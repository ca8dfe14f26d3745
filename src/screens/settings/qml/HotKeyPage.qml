import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.Screens.Settings

// One row per action with its binding; a row opens the dialog that records a new one.
Flickable {
    id: page

    required property HotKeyPageState state

    objectName: "page:hotKeys"
    contentWidth: width
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        width: page.width

        // Unbound (the dialog layer makes the dialog), the rows reach this file's ids where the
        // linter cannot follow.
        // qmllint disable unqualified
        Repeater {
            model: page.state.rows

            ListItem {
                id: row

                required property var modelData

                objectName: "hotKey_" + row.modelData.action
                width: column.width
                title: row.modelData.title
                subtitle: row.modelData.subtitle
                onTapped: Dialogs.showCommonDialog(dialog, {
                    state: page.state.openDialog(row.modelData.action)
                }, { context: page })
            }
        }
    }

    // qmllint enable unqualified
    Component {
        id: dialog
        HotKeyDialog {}
    }
}
