import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// Every shared view once, for a look at them in a theme.
Rectangle {
    id: gallery

    property bool dark: false

    color: Theme.surface
    Component.onCompleted: Theme.darkTheme = gallery.dark

    component Caption: Text {
        font: Theme.labelMedium
        color: Theme.outline
    }

    Flickable {
        anchors.fill: parent
        contentHeight: page.implicitHeight + 32
        clip: true

        Column {
            id: page
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14

            Text {
                text: "Shared views" + (Theme.darkTheme ? " — dark" : " — light")
                font: Theme.titleLarge
                color: Theme.onSurface
            }

            Caption { text: "CommonCard: plain / filled × selected, SelectionMark, option cards" }
            Row {
                spacing: 12
                Repeater {
                    model: [["plain", false], ["plain", true], ["filled", false], ["filled", true]]
                    delegate: CommonCard {
                        id: sample
                        required property var modelData
                        type: modelData[0]
                        selected: modelData[1]
                        width: 130
                        height: 64
                        selectionMark: Component {
                            Item {
                                SelectionMark { anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 6 }
                            }
                        }
                        Text {
                            anchors.centerIn: parent
                            text: sample.type + (sample.selected ? " ✓" : "")
                            font: Theme.bodyMedium
                            color: sample.foreground
                        }
                    }
                }
                IconOptionCard { label: "List"; icon: "view_list"; selected: true }
                IconOptionCard { label: "Tab"; icon: "tab" }
                TextOptionCard { label: "Delay" }
                TextOptionCard { label: "Name"; selected: true }
            }

            Caption { text: "TitledSection, SectionHeader, chips" }
            TitledSection {
                width: parent.width
                label: "Palette with a fairly long label"
                icon: "palette"
                Row {
                    spacing: 8
                    CommonChip { label: "Update"; avatar: Component { Text { text: "upload"; font.family: Theme.iconFontFamily; font.pixelSize: 18; color: Theme.primary } } }
                    CommonChip { label: "Edit" }
                    CommonChip { label: "keyword"; type: "delete" }
                }
            }

            Caption { text: "MenuRow, BadgeMenuRow, PopupMenuList, BusyActionButton" }
            Row {
                spacing: 16
                Rectangle {
                    width: 320
                    height: menuColumn.implicitHeight
                    radius: 12
                    color: Theme.surfaceContainerLow
                    Column {
                        id: menuColumn
                        width: parent.width
                        MenuRow { width: parent.width; icon: "person"; title: "Account" }
                        MenuRow { width: parent.width; icon: "logout"; title: "Sign out"; color: Theme.error }
                        BadgeMenuRow { width: parent.width; icon: "campaign"; title: "Notices"; badge: "3" }
                        BadgeMenuRow { width: parent.width; icon: "open_in_new"; title: "Website"; trailingIcon: "open_in_new" }
                    }
                }
                PopupMenuList {
                    entries: [
                        { label: "Test delays", icon: "network_ping" },
                        { label: "Fold all", icon: "unfold_less" },
                        { label: "Settings", icon: "tune" }
                    ]
                }
                Column {
                    spacing: 12
                    BusyActionButton {}
                    AnchoredPopup {
                        id: anchored
                        popup: Component { PopupMenuList { entries: [{ label: "One", icon: "looks_one" }] } }
                        Button { text: "Popup"; onClicked: anchored.open(Qt.point(0, 8)) }
                    }
                    PressScale {
                        Rectangle { width: 40; height: 40; radius: 20; color: Theme.tertiary }
                    }
                    ExpandArrow { expanded: true }
                }
            }

            Caption { text: "EmptyView with the log, proxy and data pictures" }
            Row {
                spacing: 12
                Repeater {
                    model: [["log", "No Logs at the moment"], ["proxy", "No Proxies at the moment"], ["data", "No data"]]
                    delegate: Rectangle {
                        id: emptyBox
                        required property var modelData
                        width: 260
                        height: 300
                        radius: 12
                        color: Theme.surfaceContainerLowest
                        EmptyView {
                            anchors.fill: parent
                            label: emptyBox.modelData[1]
                            picture: Component { EmptyPicture { kind: emptyBox.modelData[0] } }
                        }
                    }
                }
            }

            Caption { text: "Pictures: data address (PNG), broken data address, payment icons, file picture" }
            Row {
                spacing: 16
                DataAddressImage {
                    size: 32
                    source: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGMQVDKGIwbiOACj1AZhsTt+tAAAAABJRU5ErkJggg=="
                }
                DataAddressImage { size: 32; source: "" }
                PaymentMethodIcon { iconAddress: "" }
                PaymentMethodIcon {
                    iconAddress: "data:image/svg+xml;base64," + Qt.btoa('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><rect width="32" height="32" rx="6" fill="#1e88e5"/><text x="16" y="22" font-size="14" text-anchor="middle" fill="white">Pay</text></svg>')
                }
                FilePictureView {
                    width: 48
                    height: 48
                    path: ":/norvane/shell/assets/images/empty/proxy.svg"
                }
            }

            Caption { text: "EmojiText, OverflowTooltipText" }
            Column {
                spacing: 6
                EmojiText { text: "🇭🇰 Hong Kong 01 · 🇯🇵 Tokyo · 👨‍👩‍👧‍👦 family · © 2024 · 1️⃣"; font: Theme.bodyLarge }
                EmojiText { width: 160; maxLines: 1; overflow: "ellipsis"; text: "🇺🇸 United States Los Angeles 03" }
                OverflowTooltipText { width: 160; text: "A label that is far too long to fit" }
            }

            Caption { text: "ColorWheelPicker, switchers, wrappers" }
            Row {
                spacing: 16
                ColorWheelPicker { width: 220; height: 220; color: Theme.primary }
                FadeThroughSwitcher {
                    width: 120
                    height: 60
                    content: Component { Rectangle { width: 100; height: 40; radius: 8; color: Theme.secondaryContainer } }
                }
                PopInSwitcher {
                    width: 60
                    height: 60
                    content: Component { Rectangle { width: 40; height: 40; radius: 20; color: Theme.primary } }
                }
                CornerBadgeStack {
                    width: 60
                    height: 60
                    Rectangle { width: 48; height: 48; radius: 8; color: Theme.surfaceContainerHighest }
                    badge: Rectangle { width: 16; height: 16; radius: 8; color: Theme.error }
                }
                Column {
                    width: 220
                    ListSectionTitle { width: parent.width; title: "List section" }
                    ContainerTransformView {
                        width: parent.width
                        height: 56
                        closedBuilder: Component {
                            CommonCard {
                                pressable: false
                                Text { anchors.centerIn: parent; text: "Opens a page"; font: Theme.bodyMedium; color: Theme.onSurface }
                            }
                        }
                        openBuilder: Component { Rectangle { color: Theme.surface } }
                    }
                }
            }
        }
    }
}
