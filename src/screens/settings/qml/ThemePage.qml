pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The theme: mode, colours, pure black and text scaling, always in this order, 24 apart.
Flickable {
    id: page

    required property ThemePageState state

    objectName: "page:theme"
    contentWidth: width
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // Back in delete mode only leaves delete mode.
    BackGuard {
        id: backGuard
        enabled: page.state.deleteMode
        // Set as a value: the property's name reads to the linter as a signal handler.
        Component.onCompleted: backGuard.onPop = () => !page.state.back()
    }

    Column {
        id: column
        width: page.width
        topPadding: 8
        spacing: 24

        TitledSection {
            objectName: "themeModeItem"
            width: column.width
            label: L10n.texts.themeMode
            icon: "brightness_high"
            Row {
                x: 16
                height: 56
                spacing: 16
                Repeater {
                    model: [
                        { icon: "auto_mode", label: L10n.texts.auto, value: 0 },
                        { icon: "light_mode", label: L10n.texts.light, value: 1 },
                        { icon: "dark_mode", label: L10n.texts.dark, value: 2 }
                    ]
                    IconOptionCard {
                        id: mode
                        required property var modelData
                        objectName: "themeMode_" + mode.modelData.value
                        anchors.verticalCenter: parent.verticalCenter
                        icon: mode.modelData.icon
                        label: mode.modelData.label
                        selected: page.state.themeMode === mode.modelData.value
                        onClicked: page.state.setThemeMode(mode.modelData.value)
                    }
                }
            }
        }

        ThemeColorSection {
            objectName: "themeColorItem"
            width: column.width
            state: page.state
        }

        ListItem {
            objectName: "pureBlackItem"
            width: column.width
            title: L10n.texts.pureBlackMode
            leading: Text {
                text: "contrast"
                font.family: Theme.iconFontFamily
                font.pixelSize: 24
                color: Theme.onSurfaceVariant
            }
            behaviour: ({
                kind: "switch", value: page.state.pureBlack,
                onChanged: on => page.state.setPureBlack(on)
            })
        }

        Column {
            objectName: "textScaleItem"
            width: column.width
            ListItem {
                width: parent.width
                title: L10n.texts.textScale
                leading: Text {
                    text: "text_fields"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 24
                    color: Theme.onSurfaceVariant
                }
                behaviour: ({
                    kind: "switch", value: page.state.textScaleEnabled,
                    onChanged: on => page.state.setTextScaleEnabled(on)
                })
            }
            Item {
                width: parent.width
                height: 48
                Slider {
                    id: slider
                    objectName: "textScaleSlider"
                    x: 16
                    width: parent.width - 32 - 32 - percent.width
                    anchors.verticalCenter: parent.verticalCenter
                    from: 0.8
                    to: 1.4
                    value: page.state.textScale
                    enabled: page.state.textScaleEnabled
                    // Off, it is drawn through the grey filter (the percentage is not).
                    function tone(c) { return slider.enabled ? c : page.state.greyed(c) }
                    background: Rectangle {
                        x: slider.leftPadding
                        y: slider.topPadding + (slider.availableHeight - height) / 2
                        width: slider.availableWidth
                        height: 4
                        radius: 2
                        // Off, the grey filter lifts the light scheme's track to white: the
                        // track is then a faint tint of the text colour, as a disabled one is.
                        color: slider.tone(slider.enabled ? Theme.surfaceContainerHighest
                                                          : Qt.rgba(Theme.onSurface.r,
                                                                    Theme.onSurface.g,
                                                                    Theme.onSurface.b, 0.12))
                        Rectangle {
                            width: slider.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: slider.tone(Theme.primary)
                        }
                    }
                    handle: Rectangle {
                        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                        y: slider.topPadding + (slider.availableHeight - height) / 2
                        width: 20
                        height: 20
                        radius: 10
                        color: slider.tone(Theme.primary)
                    }
                    onMoved: page.state.setTextScale(slider.value)
                }
                Text {
                    id: percent
                    objectName: "textScalePercent"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.state.textScalePercent
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                }
            }
        }

        Item { width: 1; height: 64 }
    }
}
