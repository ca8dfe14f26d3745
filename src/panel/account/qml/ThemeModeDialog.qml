pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The theme mode choice over the theme settings: a choice stores it and closes the dialog.
CommonDialog {
    id: dialog

    required property ThemePageState theme

    // A choice without a value changes nothing and leaves the dialog open.
    function choose(value) {
        if (value === undefined || value === null)
            return;
        dialog.theme.setThemeMode(value);
        dialog.pop(value);
    }

    objectName: "themeModeDialog"
    title: L10n.texts.selectTheme
    contentWidth: 280
    actions: [
        Button {
            objectName: "themeCancel"
            flat: true
            text: L10n.texts.cancel
            onClicked: dialog.dismiss()
        }
    ]

    Column {
        width: 280
        Repeater {
            model: [
                { value: 0, icon: "auto_mode", label: L10n.texts.auto },
                { value: 1, icon: "light_mode", label: L10n.texts.light },
                { value: 2, icon: "dark_mode", label: L10n.texts.dark }
            ]
            ListItem {
                id: choice
                required property var modelData
                objectName: "themeChoice_" + choice.modelData.value
                width: 280
                title: choice.modelData.label
                behaviour: ({
                    kind: "radio", value: choice.modelData.value,
                    groupValue: dialog.theme ? dialog.theme.themeMode : -1,
                    onTap: () => dialog.choose(choice.modelData.value)
                })
                trailing: Text {
                    text: choice.modelData.icon
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 22
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }
}
