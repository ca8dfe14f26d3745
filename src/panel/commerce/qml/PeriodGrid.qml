pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Panel.Commerce

// The purchase page's period cards: a grid for three or more periods, else one row of equal
// cards, sized by CommerceScreens.periodGeometry.
Grid {
    id: grid

    // The purchase page state's periods.
    property var periods: []
    property var geometry: ({})
    readonly property bool asGrid: grid.geometry.grid ?? false
    readonly property real cellWidth: grid.asGrid
        ? (grid.width - (grid.columns - 1) * grid.geometry.spacing) / grid.columns
        : grid.width / grid.columns - 2 * (grid.geometry.rowGap ?? 0)

    signal chosen(string period)

    objectName: "periodGrid"
    columns: grid.geometry.columns ?? 1
    columnSpacing: grid.asGrid ? grid.geometry.spacing : 2 * (grid.geometry.rowGap ?? 0)
    rowSpacing: grid.geometry.spacing ?? 0
    leftPadding: grid.asGrid ? 0 : grid.geometry.rowGap ?? 0

    Repeater {
        model: grid.periods
        PeriodCard {
            required property var modelData
            option: modelData
            geometry: grid.geometry
            width: grid.cellWidth
            height: grid.asGrid ? grid.cellWidth / grid.geometry.aspect
                                : Math.max(grid.cellWidth / 3, 72)
            onChosen: period => grid.chosen(period)
        }
    }
}
