import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Account

// Over the sign-in page: creates a panel account with the fields the panel's policy asks for,
// then closes back to the sign-in page, which finds the account filled in.
Rectangle {
    id: page

    required property RegisterPageState state
    // The sign-in form's remember-me choice: whether the password is kept for it.
    property bool remember: false
    property DialogRoute route: null
    property bool passwordVisible: false
    property bool confirmationVisible: false

    objectName: "page:register"
    color: Theme.surface

    // An l10n key, or a text of its own.
    function shown(message: string): string {
        return L10n.texts?.[message] ?? message;
    }
    function close() {
        if (page.route)
            page.route.dismiss();
    }

    Component.onCompleted: page.state.open(page.remember)
    Component.onDestruction: page.state.close()

    Connections {
        // The module of the state's base is not one qmllint follows here.
        target: page.state // qmllint disable type
        function onFormChanged() {
            emailField.text = page.state.email;
            passwordField.text = page.state.password;
            confirmationField.text = page.state.confirmation;
            inviteField.text = page.state.inviteCode;
            codeField.text = page.state.emailCode;
        }
        function onInviteDialogRequested() {
            Dialogs.showCommonDialog(inviteDialog, {}, { context: page });
        }
        function onFailed(message: string) {
            GlobalToast.showError(page.shown(message));
        }
        function onRegistered() {
            GlobalToast.showSuccess(L10n.texts.xboardRegisterSuccess);
        }
        function onCloseRequested() {
            page.close();
        }
        function onCodeSent(sent: bool, error: string) {
            if (sent)
                GlobalToast.showSuccess(L10n.texts.verificationCodeSentCheckEmail);
            else
                GlobalToast.showError(L10n.texts.sendVerificationCodeFailed(error));
        }
    }
    Component {
        id: inviteDialog
        InviteCodeDialog {}
    }

    BusyIndicator {
        objectName: "policyLoading"
        anchors.centerIn: parent
        visible: page.state.policyLoading
        running: visible
    }

    RowLayout {
        id: topBar
        visible: !page.state.policyLoading
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        spacing: 8

        IconAction {
            objectName: "back"
            glyph: "arrow_back"
            tint: Theme.onSurface
            onClicked: page.close()
        }
        Label {
            Layout.fillWidth: true
            text: L10n.texts.createAccount
            font.pixelSize: Theme.titleLarge.pixelSize
            font.weight: Font.Bold
            color: Theme.onSurface
        }
    }

    Flickable {
        visible: !page.state.policyLoading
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

            Label {
                Layout.fillWidth: true
                text: L10n.texts.fillInfoToRegister
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
            StyledTextFormField {
                id: emailField
                objectName: "email"
                Layout.fillWidth: true
                labelText: L10n.texts.emailAddress
                hintText: L10n.texts.pleaseEnterYourEmailAddress
                prefixIcon: "email"
                inputMethodHints: Qt.ImhEmailCharactersOnly
                errorText: L10n.texts?.[page.state.emailError] ?? ""
                onTextChanged: page.state.email = text
                onAccepted: passwordField.forceActiveFocus()
            }
            StyledTextFormField {
                id: passwordField
                objectName: "password"
                Layout.fillWidth: true
                Layout.topMargin: 8
                labelText: L10n.texts.password
                hintText: L10n.texts.pleaseEnterAtLeast8CharsPassword
                prefixIcon: "lock"
                obscureText: !page.passwordVisible
                errorText: L10n.texts?.[page.state.passwordError] ?? ""
                suffix: IconAction {
                    glyph: page.passwordVisible ? "visibility" : "visibility_off"
                    onClicked: page.passwordVisible = !page.passwordVisible
                }
                onTextChanged: page.state.password = text
                onAccepted: confirmationField.forceActiveFocus()
            }
            StyledTextFormField {
                id: confirmationField
                objectName: "confirmation"
                Layout.fillWidth: true
                Layout.topMargin: 8
                labelText: L10n.texts.confirmNewPassword
                hintText: L10n.texts.pleaseReEnterPassword
                prefixIcon: "lock"
                obscureText: !page.confirmationVisible
                errorText: L10n.texts?.[page.state.confirmationError] ?? ""
                suffix: IconAction {
                    glyph: page.confirmationVisible ? "visibility" : "visibility_off"
                    onClicked: page.confirmationVisible = !page.confirmationVisible
                }
                onTextChanged: page.state.confirmation = text
                onAccepted: page.state.showsEmailCode ? codeField.forceActiveFocus()
                                                      : inviteField.forceActiveFocus()
            }
            StyledTextFormField {
                id: codeField
                objectName: "emailCode"
                visible: page.state.showsEmailCode
                Layout.fillWidth: true
                Layout.topMargin: 8
                labelText: L10n.texts.emailVerificationCode
                hintText: L10n.texts.pleaseEnterEmailVerificationCode
                prefixIcon: "shield"
                inputMethodHints: Qt.ImhDigitsOnly
                errorText: L10n.texts?.[page.state.emailCodeError] ?? ""
                suffix: Item {
                    implicitWidth: Math.max(sendCode.implicitWidth, 24)
                    implicitHeight: sendCode.implicitHeight
                    width: implicitWidth
                    height: implicitHeight
                    TextAction {
                        id: sendCode
                        objectName: "sendCode"
                        anchors.centerIn: parent
                        visible: !page.state.sendingCode
                        text: L10n.texts.sendVerificationCode
                        onClicked: page.state.sendCode()
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        visible: page.state.sendingCode
                        running: visible
                    }
                }
                onTextChanged: page.state.emailCode = text
                onAccepted: inviteField.forceActiveFocus()
            }
            StyledTextFormField {
                id: inviteField
                objectName: "inviteCode"
                Layout.fillWidth: true
                Layout.topMargin: 8
                labelText: page.state.inviteRequired ? L10n.texts.xboardInviteCode + " *"
                                                     : L10n.texts.inviteCodeOptional
                hintText: L10n.texts.pleaseEnterInviteCode
                prefixIcon: "card_giftcard"
                onTextChanged: page.state.inviteCode = text
                onAccepted: page.state.registerAccount()
            }
            Button {
                objectName: "register"
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: 48
                enabled: !page.state.registering
                text: page.state.registering ? "" : L10n.texts.registerAccount
                font.weight: Font.DemiBold
                onClicked: page.state.registerAccount()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: page.state.registering
                    running: visible
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Label {
                    text: L10n.texts.alreadyHaveAccount
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
                TextAction {
                    objectName: "loginNow"
                    text: L10n.texts.loginNow
                    font: ViewRules.withWeight(Theme.labelLarge, Font.DemiBold)
                    onClicked: page.close()
                }
            }
        }
    }
}
