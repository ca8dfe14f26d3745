import QtQuick
import Norvane.L10n
import Norvane.Panel.Account

// ./dev shot tools/shot/pages/reset_password_ja.qml OUT.png 600x800
// The first step of the password reset, opened from the sign-in page, in one language.
ResetPasswordPage {
    state: AccountScreens.resetPassword
    email: "demo@example.com"
    showBackToLogin: true
    Component.onCompleted: L10n.setLocale("ja")
}
