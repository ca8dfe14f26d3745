pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// Every role of the current scheme and the type scale, for a look at a theme.
Rectangle {
    id: gallery

    readonly property var textRoles: ["displayLarge", "displayMedium", "displaySmall",
        "headlineLarge", "headlineMedium", "headlineSmall",
        "titleLarge", "titleMedium", "titleSmall", "bodyLarge", "bodyMedium", "bodySmall",
        "labelLarge", "labelMedium", "labelSmall"]

    color: Theme.surface
    implicitWidth: 1000
    implicitHeight: 700

    Flickable {
        anchors.fill: parent
        contentHeight: page.implicitHeight + 32
        clip: true

        Column {
            id: page
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Text {
                text: "Theme " + Theme.schemeVariant + (Theme.darkTheme ? " dark" : " light")
                      + (Theme.darkTheme && Theme.pureBlack ? ", pure black" : "")
                font: Theme.titleLarge
                color: Theme.onSurface
            }

            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: Theme.roleNames()
                    delegate: Rectangle {
                        id: swatch
                        required property string modelData
                        width: 118
                        height: 44
                        radius: 8
                        color: Theme[modelData]
                        border.width: 1
                        border.color: Theme.outlineVariant
                        Text {
                            anchors.fill: parent
                            anchors.margins: 4
                            text: swatch.modelData
                            wrapMode: Text.WrapAnywhere
                            font: Theme.labelSmall
                            color: swatch.color.hslLightness > 0.55 ? "black" : "white"
                        }
                    }
                }
            }

            Row {
                spacing: 24
                Column {
                    spacing: 2
                    Repeater {
                        model: gallery.textRoles
                        delegate: Text {
                            required property string modelData
                            text: modelData + " Aa"
                            font: Theme[modelData]
                            color: Theme.onSurface
                        }
                    }
                }
                Rectangle {
                    width: 300
                    height: card.implicitHeight + 32
                    radius: Theme.cardRadius
                    color: Theme.surfaceContainer
                    Column {
                        id: card
                        x: 16
                        y: 16
                        width: 268
                        spacing: 8
                        Text {
                            text: "Surface container"
                            font: Theme.titleMedium
                            color: Theme.onSurface
                        }
                        Text {
                            text: "Body text on a card and icons:"
                            font: Theme.bodyMedium
                            color: Theme.onSurfaceVariant
                        }
                        Row {
                            spacing: 8
                            Repeater {
                                model: ["home", "shopping_cart", "people", "list_alt"]
                                delegate: Text {
                                    required property string modelData
                                    text: modelData
                                    font.family: Theme.iconFontFamily
                                    font.pixelSize: 24
                                    color: Theme.primary
                                }
                            }
                        }
                        Rectangle {
                            width: 120
                            height: 40
                            radius: 20
                            color: Theme.primary
                            Text {
                                anchors.centerIn: parent
                                text: "Primary"
                                font: Theme.labelLarge
                                color: Theme.onPrimary
                            }
                        }
                        StyledTextFormField {
                            width: parent.width
                            labelText: "E-mail"
                            prefixIcon: "email"
                            text: "user@example.com"
                        }
                        StyledTextFormField {
                            width: parent.width
                            labelText: "Password"
                            prefixIcon: "lock"
                            errorText: "Password is required"
                        }
                    }
                }
            }
        }
    }
}
