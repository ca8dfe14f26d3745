pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A settings row: leading view, title, optional subtitle, trailing view, and what a tap does by
// its behaviour (a plain object with a `kind`):
//   switch  {value, onChanged(bool)}         a switch at the end; a tap anywhere toggles it
//   radio   {value, groupValue, onTap()}     a radio before the title
//   next    {page, title, maxWidth, actions, blur, framed}   opens the page
//   input   {title, value, suffixText, resetValue, validator, onChanged(text | null)}
//   options {title, options, value, textOf(option), onChanged(option | null)}
// Without a behaviour a tap runs `tapped`. The row shows a new value once its owner sets it.
Control {
    id: item

    property Item leading: null
    property string title
    property string subtitle
    property Item trailing: null
    property var behaviour: null
    property real horizontalTitleGap: 16
    property real minVerticalPadding: 12
    readonly property string kind: behaviour && behaviour.kind ? behaviour.kind : ""
    property DialogRoute openRoute: null

    signal tapped()

    function activate() {
        const b = item.behaviour;
        switch (item.kind) {
        case "switch":
            b.onChanged(!b.value);
            break;
        case "radio":
            b.onTap();
            break;
        case "next":
            item.openRoute = openNext();
            break;
        case "input":
            item.openRoute = Dialogs.showCommonDialog(inputDialog, {
                title: b.title ?? "",
                value: b.value ?? "",
                suffixText: b.suffixText ?? "",
                resetValue: b.resetValue,
                validator: b.validator ?? null
            }, { context: item });
            item.openRoute.finished.connect((value, hasValue) => b.onChanged(hasValue ? value : null));
            break;
        case "options":
            item.openRoute = Dialogs.showCommonDialog(Dialogs.shellComponent(item, "OptionPickDialog"), {
                title: b.title ?? "",
                options: b.options ?? [],
                value: b.value,
                textOf: b.textOf ?? (option => String(option))
            }, { context: item });
            item.openRoute.finished.connect((value, hasValue) => b.onChanged(hasValue ? value : null));
            break;
        default:
            item.tapped();
        }
    }

    function openNext() {
        const b = item.behaviour;
        const properties = {
            page: b.page, title: b.title ?? "", actionComponents: b.actions ?? [],
            framed: b.framed ?? false
        };
        // The mobile view opens the page with the 300 ms fade transform; the others as a page
        // through the sheet path.
        if (LayoutState.isMobileView)
            return Dialogs.openPage(nextPage, properties, { context: item, transition: "fade" });
        const options = { context: item, forcePage: true, blur: b.blur ?? true };
        if (b.maxWidth !== undefined && b.maxWidth !== null)
            options.maxWidth = b.maxWidth;
        return Dialogs.showSheet(nextPage, properties, options);
    }

    objectName: "listItem"
    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    topPadding: minVerticalPadding
    bottomPadding: minVerticalPadding
    implicitWidth: 320
    implicitHeight: Math.max(56, row.implicitHeight + topPadding + bottomPadding)

    background: Rectangle {
        color: tap.pressed ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.1)
             : item.hovered ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.08)
             : "transparent"
    }

    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: row.implicitHeight
        Row {
            id: row
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: item.horizontalTitleGap

            Item {
                id: leadSlot
                visible: children.length > 0
                width: childrenRect.width
                height: childrenRect.height
                anchors.verticalCenter: parent.verticalCenter
                data: item.kind === "radio" ? [radio] : item.leading ? [item.leading] : []
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - (leadSlot.visible ? leadSlot.width + row.spacing : 0)
                       - (trailSlot.visible ? trailSlot.width + row.spacing : 0)
                Label {
                    objectName: "listItemTitle"
                    width: parent.width
                    text: item.title
                    wrapMode: Text.Wrap
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                }
                Label {
                    objectName: "listItemSubtitle"
                    width: parent.width
                    visible: item.subtitle !== ""
                    text: item.subtitle
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
            }
            Item {
                id: trailSlot
                visible: children.length > 0
                width: childrenRect.width
                height: childrenRect.height
                anchors.verticalCenter: parent.verticalCenter
                data: item.kind === "switch" ? [toggle] : item.trailing ? [item.trailing] : []
            }
        }
    }

    TapHandler {
        id: tap
        onTapped: item.activate()
    }

    Switch {
        id: toggle
        objectName: "listItemSwitch"
        visible: item.kind === "switch"
        checked: item.kind === "switch" && item.behaviour.value === true
        // Drawn in the theme's colours: the plain style's knob and track vanish on the dark
        // scheme and on a hovered row.
        indicator: Rectangle {
            implicitWidth: 48
            implicitHeight: 28
            x: toggle.leftPadding
            y: (toggle.height - height) / 2
            radius: 14
            opacity: toggle.enabled ? 1 : 0.38
            color: toggle.checked ? Theme.primary : Theme.surfaceContainerHighest
            border.width: toggle.checked ? 0 : 2
            border.color: Theme.outline

            Rectangle {
                readonly property real size: toggle.pressed ? 24 : toggle.checked ? 20 : 14
                width: size
                height: size
                radius: size / 2
                anchors.verticalCenter: parent.verticalCenter
                x: toggle.checked ? parent.width - width - 4 : (parent.height - height) / 2
                color: toggle.checked ? Theme.onPrimary : Theme.outline
            }
        }
        onToggled: {
            const next = checked;
            checked = Qt.binding(() => item.kind === "switch" && item.behaviour.value === true);
            item.behaviour.onChanged(next);
        }
    }
    RadioButton {
        id: radio
        objectName: "listItemRadio"
        visible: item.kind === "radio"
        padding: 0
        checked: item.kind === "radio" && DialogForms.sameOption(item.behaviour.value,
                                                                  item.behaviour.groupValue)
        // The mark in the theme's colours: primary when chosen, on-surface-variant otherwise.
        indicator: Rectangle {
            objectName: "listItemRadioRing"
            implicitWidth: 20
            implicitHeight: 20
            x: radio.leftPadding
            y: (radio.height - height) / 2
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: radio.checked ? Theme.primary : Theme.onSurfaceVariant

            Rectangle {
                objectName: "listItemRadioDot"
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                visible: radio.checked
                color: Theme.primary
            }
        }
        onClicked: {
            checked = Qt.binding(() => item.kind === "radio"
                                 && DialogForms.sameOption(item.behaviour.value,
                                                           item.behaviour.groupValue));
            item.behaviour.onTap();
        }
    }

    Component { id: inputDialog; InputDialog {} }
    Component { id: nextPage; NextPage {} }
}
