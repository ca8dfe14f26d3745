import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The seed colours: the variant button (Cancel in delete mode), Reset while they differ from
// the defaults, and the grid of swatches with the add cell. A long press marks a colour for
// deletion. Not a bound-components file: the dialogs are made by the dialog layer.
TitledSection {
    id: section

    required property ThemePageState state
    readonly property real gridWidth: section.width - 32
    readonly property int columns: section.state.gridColumns(gridWidth)
    readonly property real cell: section.state.cellSide(gridWidth)

    label: L10n.texts.themeColor
    icon: "palette"
    actions: [
        Button {
            id: variantButton
            objectName: section.state.deleteMode ? "colorsCancel" : "variantButton"
            text: section.state.deleteMode ? L10n.texts.cancel : section.state.variantLabel
            // A compact filled button.
            implicitHeight: 32
            leftPadding: 12
            rightPadding: 12
            contentItem: Text {
                text: variantButton.text
                font: Theme.labelLarge
                color: Theme.onPrimary
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 16
                color: Theme.primary
            }
            onClicked: {
                if (section.state.deleteMode) {
                    section.state.leaveDeleteMode()
                    return
                }
                const route = Dialogs.showCommonDialog(
                    Dialogs.shellComponent(section, "OptionPickDialog"), {
                        title: L10n.texts.colorSchemes,
                        options: section.state.variants.map(v => v.value),
                        value: section.state.variant,
                        textOf: v => section.state.variants[v].label
                    }, { context: section })
                route.finished.connect((value, hasValue) => {
                    if (hasValue) section.state.setVariant(value)
                })
            }
        },
        IconAction {
            objectName: "colorsReset"
            visible: !section.state.deleteMode && !section.state.isDefault
            glyph: "replay"
            onClicked: section.state.resetColors()
        }
    ]

    Grid {
        x: 16
        width: section.gridWidth
        columns: section.columns
        spacing: 16

        // Unbound (the dialog layer makes the palette), the swatches reach this file's ids
        // where the linter cannot follow.
        // qmllint disable unqualified
        Repeater {
            model: section.state.entries

            ColorSwatchCard {
                id: swatch
                required property var modelData
                objectName: "swatch_" + (swatch.modelData.none ? "none" : swatch.modelData.value)
                width: section.cell
                height: section.cell
                seed: swatch.modelData.color
                none: swatch.modelData.none
                selected: swatch.modelData.selected
                deleting: swatch.modelData.deleting
                onClicked: section.state.select(swatch.modelData.value)
                onLongPressed: section.state.enterDeleteMode(swatch.modelData.value)
                onDeleteRequested: section.state.deleteColor()
            }
        }
        // qmllint enable unqualified
        Item {
            visible: !section.state.deleteMode
            width: section.cell
            height: section.cell
            IconAction {
                objectName: "addColor"
                anchors.fill: parent
                anchors.margins: 4
                glyph: "add"
                onClicked: {
                    const route = Dialogs.showCommonDialog(palette, { state: section.state },
                                                          { context: section })
                    route.finished.connect((value, hasValue) => {
                        if (hasValue) section.state.addColor(value)
                    })
                }
            }
        }
    }

    Component {
        id: palette
        PaletteDialog {}
    }
}
