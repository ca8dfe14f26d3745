import QtQuick
import Norvane.L10n
import Norvane.Panel.Account

// ./dev shot tools/shot/pages/login_ru.qml OUT.png 600x800
// The sign-in screen of a ready panel, in one language.
LoginPage {
    state: AccountScreens.login
    Component.onCompleted: L10n.setLocale("ru")
}
