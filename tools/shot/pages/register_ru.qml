import QtQuick
import Norvane.L10n
import Norvane.Panel.Account

// ./dev shot tools/shot/pages/register_ru.qml OUT.png 600x800
// The registration form of a panel that verifies e-mail addresses, in one language.
RegisterPage {
    state: AccountScreens.registration
    Component.onCompleted: L10n.setLocale("ru")
}
