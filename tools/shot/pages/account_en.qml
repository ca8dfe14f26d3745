import QtQuick
import Norvane.L10n
import Norvane.Panel.Account

// ./dev shot tools/shot/pages/account_en.qml OUT.png 600x800
// The account page of a signed-in user, in one language.
AccountPage {
    state: AccountScreens.account
    Component.onCompleted: L10n.setLocale("en")
}
