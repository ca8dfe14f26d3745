import QtQuick
import Norvane.Shell

// A title bar's action buttons: `spacing` between each two, and 8 after the last.
Row {
    id: row

    property list<Item> actions
    property real gap: 4
    property var gapItems: []

    function layout() {
        for (const old of row.gapItems)
            old.destroy();
        const gaps = SheetRules.actionGaps(row.actions.length, row.gap);
        const items = [];
        const made = [];
        for (let i = 0; i < gaps.length; ++i) {
            if (i < row.actions.length)
                items.push(row.actions[i]);
            const spacer = gapComponent.createObject(null, { width: gaps[i] });
            made.push(spacer);
            items.push(spacer);
        }
        row.gapItems = made;
        row.children = items;
    }

    onActionsChanged: layout()
    onGapChanged: layout()
    Component.onCompleted: layout()

    Component {
        id: gapComponent
        Item { objectName: "actionGap"; height: 1 }
    }
}
