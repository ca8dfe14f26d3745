import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Account

// The password reset with an e-mail code (from the sign-in page, or the account page with the
// user's e-mail), or the change with the old password (from the account page).
Rectangle {
    id: page

    required property ResetPasswordState state
    // The arguments of the opening.
    property string email: ""
    property bool oldPasswordMode: false
    property bool showBackToLogin: false
    property DialogRoute route: null
    property bool oldPasswordVisible: false
    property bool newPasswordVisible: false
    property bool confirmationVisible: false
    // A request runs (the state's base property, in a module qmllint does not follow here).
    readonly property bool busy: page.state.busy // qmllint disable type

    objectName: "page:resetPassword"
    color: Theme.surface

    function close() {
        if (page.route)
            page.route.dismiss();
    }
    function back() {
        if (page.state.back())
            page.close();
    }

    Component.onCompleted: page.state.open(page.email, page.oldPasswordMode, page.showBackToLogin)
    Component.onDestruction: page.state.close()

    Connections {
        // The module of the state's base is not one qmllint follows here.
        target: page.state // qmllint disable type
        function onFormChanged() {
            emailField.text = page.state.email;
            codeField.text = page.state.code;
            oldPasswordField.text = page.state.oldPassword;
            newPasswordField.text = page.state.newPassword;
            confirmationField.text = page.state.confirmation;
        }
        function onSucceeded(key: string) {
            GlobalToast.showSuccess(L10n.texts?.[key] ?? key);
        }
        function onFailed(key: string, error: string) {
            GlobalToast.showError((L10n.texts?.[key] ?? key) + ": " + error);
        }
        function onCloseRequested() {
            page.close();
        }
    }

    RowLayout {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        spacing: 8

        IconAction {
            objectName: "back"
            glyph: "arrow_back"
            tint: Theme.onSurface
            onClicked: page.back()
        }
        Label {
            objectName: "title"
            Layout.fillWidth: true
            text: page.state.oldPasswordMode ? "修改密码"
                                             : page.state.resetStep ? L10n.texts.setNewPassword
                                                                    : L10n.texts.resetPassword
            font.pixelSize: Theme.titleLarge.pixelSize
            font.weight: Font.Bold
            color: Theme.onSurface
        }
    }

    Flickable {
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: form.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: form
            width: Math.min(400, page.width - 48)
            x: (page.width - width) / 2
            y: 16
            spacing: 16

            // The code step.
            Label {
                visible: !page.state.resetStep
                Layout.fillWidth: true
                text: L10n.texts.enterEmailForReset
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
            StyledTextFormField {
                id: emailField
                objectName: "email"
                visible: !page.state.resetStep
                enabled: !page.busy
                Layout.fillWidth: true
                labelText: L10n.texts.emailAddress
                hintText: L10n.texts.pleaseEnterEmail
                prefixIcon: "email"
                inputMethodHints: Qt.ImhEmailCharactersOnly
                errorText: L10n.texts?.[page.state.emailError] ?? ""
                onTextChanged: page.state.email = text
                onAccepted: page.state.submit()
            }
            Button {
                objectName: "sendCode"
                visible: !page.state.resetStep
                Layout.fillWidth: true
                implicitHeight: 48
                enabled: !page.busy
                text: page.busy ? "" : L10n.texts.sendVerificationCode
                font.weight: Font.DemiBold
                onClicked: page.state.submit()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: page.busy
                    running: visible
                }
            }

            // The reset step, the only one of old-password mode.
            Label {
                objectName: "codeSentTo"
                visible: page.state.resetStep && !page.state.oldPasswordMode
                Layout.fillWidth: true
                text: L10n.texts.verificationCodeSentTo(page.state.email)
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
            StyledTextFormField {
                id: codeField
                objectName: "code"
                visible: page.state.resetStep && !page.state.oldPasswordMode
                enabled: !page.busy
                Layout.fillWidth: true
                labelText: L10n.texts.verificationCode
                hintText: L10n.texts.pleaseEnterVerificationCode
                prefixIcon: "shield"
                inputMethodHints: Qt.ImhDigitsOnly
                errorText: L10n.texts?.[page.state.codeError] ?? ""
                onTextChanged: page.state.code = text
                onAccepted: newPasswordField.forceActiveFocus()
            }
            StyledTextFormField {
                id: oldPasswordField
                objectName: "oldPassword"
                visible: page.state.oldPasswordMode
                enabled: !page.busy
                Layout.fillWidth: true
                labelText: "旧密码"
                hintText: "请输入原密码"
                prefixIcon: "lock_open"
                obscureText: !page.oldPasswordVisible
                errorText: page.state.oldPasswordError
                suffix: IconAction {
                    glyph: page.oldPasswordVisible ? "visibility" : "visibility_off"
                    onClicked: page.oldPasswordVisible = !page.oldPasswordVisible
                }
                onTextChanged: page.state.oldPassword = text
                onAccepted: newPasswordField.forceActiveFocus()
            }
            StyledTextFormField {
                id: newPasswordField
                objectName: "newPassword"
                visible: page.state.resetStep
                enabled: !page.busy
                Layout.fillWidth: true
                Layout.topMargin: 8
                labelText: L10n.texts.newPassword
                hintText: L10n.texts.pleaseEnterNewPassword
                prefixIcon: "lock"
                obscureText: !page.newPasswordVisible
                errorText: L10n.texts?.[page.state.newPasswordError] ?? ""
                suffix: IconAction {
                    glyph: page.newPasswordVisible ? "visibility" : "visibility_off"
                    onClicked: page.newPasswordVisible = !page.newPasswordVisible
                }
                onTextChanged: page.state.newPassword = text
                onAccepted: confirmationField.forceActiveFocus()
            }
            StyledTextFormField {
                id: confirmationField
                objectName: "confirmation"
                visible: page.state.resetStep
                enabled: !page.busy
                Layout.fillWidth: true
                Layout.topMargin: 8
                labelText: L10n.texts.confirmNewPassword
                hintText: L10n.texts.pleaseConfirmNewPassword
                prefixIcon: "lock"
                obscureText: !page.confirmationVisible
                errorText: L10n.texts?.[page.state.confirmationError] ?? ""
                suffix: IconAction {
                    glyph: page.confirmationVisible ? "visibility" : "visibility_off"
                    onClicked: page.confirmationVisible = !page.confirmationVisible
                }
                onTextChanged: page.state.confirmation = text
                onAccepted: page.state.submit()
            }
            Button {
                objectName: "reset"
                visible: page.state.resetStep
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: 48
                enabled: !page.busy
                text: page.busy ? "" : L10n.texts.resetPassword
                font.weight: Font.DemiBold
                onClicked: page.state.submit()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: page.busy
                    running: visible
                }
            }
            TextAction {
                objectName: "resend"
                visible: page.state.resetStep && !page.state.oldPasswordMode
                enabled: !page.busy
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.resendVerificationCode
                font: ViewRules.withWeight(Theme.labelLarge, Font.DemiBold)
                onClicked: page.state.back()
            }

            RowLayout {
                visible: page.state.showBackToLogin
                Layout.alignment: Qt.AlignHCenter
                Label {
                    text: L10n.texts.rememberPassword
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
                TextAction {
                    objectName: "backToLogin"
                    text: L10n.texts.backToLogin
                    font: ViewRules.withWeight(Theme.labelLarge, Font.DemiBold)
                    onClicked: page.close()
                }
            }
        }
    }
}
