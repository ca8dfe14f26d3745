import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// How to change the password: pops "oldPassword" or "email".
CommonDialog {
    id: sheet

    objectName: "changeMethodSheet"
    contentWidth: 340

    Column {
        width: 340
        spacing: 8
        Label {
            text: L10n.texts.xboardSelectChangeMethod
            font: ViewRules.withWeight(Theme.titleMedium, 700)
            color: Theme.onSurface
        }
        AccountEntry {
            objectName: "changeViaOld"
            width: parent.width
            icon: "password"
            title: L10n.texts.xboardChangeViaOldPassword
            subtitle: L10n.texts.xboardNeedCurrentPassword
            onTapped: sheet.pop("oldPassword")
        }
        AccountEntry {
            objectName: "changeViaEmail"
            width: parent.width
            icon: "email"
            title: L10n.texts.xboardChangeViaEmail
            subtitle: L10n.texts.xboardNeedEmailVerification
            onTapped: sheet.pop("email")
        }
    }
}
