pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// Edits a list of texts: one card per item, reordered by dragging the card, deleted by its bin,
// edited by a tap and added by the floating button, both in the key/value dialog that refuses
// duplicates and empty texts. It keeps no copy: every change goes whole to onChange and shows
// once the owner sets the new items.
Item {
    id: editor

    property string title
    property var items: []
    // Shows one item: a component with `property var entry` (the text).
    property Component titleBuilder: defaultTitle
    readonly property alias model: rows

    signal change(var items)

    // item: the text edited, undefined when adding.
    function openEdit(item) {
        const route = Dialogs.showCommonDialog(keyValueDialog, {
            title: editor.title,
            valueField: {
                label: L10n.texts.value,
                value: item ?? "",
                validator: text => rows.duplicateError(item, text)
            }
        });
        route.finished.connect((value, hasValue) => {
            if (hasValue)
                rows.commit(item, value);
        });
        return route;
    }

    objectName: "listEditor"

    ListEditorModel {
        id: rows
        items: editor.items
        onChanged: next => editor.change(next)
    }

    EmptyView {
        anchors.fill: parent
        visible: rows.count === 0
        label: L10n.texts.noData
        picture: Component { EmptyPicture { kind: "data" } }
    }

    ListView {
        id: rowsView
        objectName: "editorList"
        anchors.fill: parent
        visible: rows.count > 0
        model: rows
        clip: true
        // Room below the last row, so the add button never hides it.
        footer: Item { width: 1; height: 80 }
        delegate: EditorRow {
            id: delegate
            required property string key
            list: rowsView
            entry: key
            titleView: editor.titleBuilder
            onEdit: editor.openEdit(delegate.key)
            onRemove: rows.remove(delegate.index)
            onMoved: (from, to) => rows.move(from, to)
        }
    }

    AddButton {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onClicked: editor.openEdit(undefined)
    }

    Component {
        id: defaultTitle
        Label {
            property var entry
            text: entry ?? ""
            wrapMode: Text.Wrap
            font: Theme.bodyLarge
            color: Theme.onSurface
        }
    }
    Component { id: keyValueDialog; KeyValueDialog {} }
}
