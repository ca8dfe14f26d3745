import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings
import Norvane.Panel.Account

// "/login": the sign-in form over the panel's headline and initialisation status.
Rectangle {
    id: page

    property string titleKey
    property var extra
    required property LoginPageState state
    property bool passwordVisible: false

    objectName: "page:login"
    color: Theme.surface

    function submit() {
        page.state.signIn();
    }
    // The pages opened on top; when one closes the initialisation is ensured again after the
    // next frame, and the registration's saved account fills the form.
    function openOnTop(component: Component, properties: var, reload: bool) {
        const route = Dialogs.openPage(component, properties, { context: page });
        route.finished.connect(() => {
            if (!page)
                return;
            if (reload)
                page.state.reload();
            Qt.callLater(() => page.state.ensureInitialized());
        });
    }
    function openReset() {
        page.openOnTop(resetPage, { state: AccountScreens.resetPassword, showBackToLogin: true },
                       false);
    }
    function openRegister() {
        page.openOnTop(registerPage, { state: AccountScreens.registration,
                                       remember: page.state.remember }, true);
    }

    Component.onCompleted: page.state.start()

    Connections {
        // The module of the state's base is not one qmllint follows here.
        target: page.state // qmllint disable type
        function onFormChanged() {
            emailField.text = page.state.email;
            passwordField.text = page.state.password;
        }
        function onSignedIn() {
            GlobalToast.showSuccess(L10n.texts.xboardLoginSuccess);
            leave.start();
        }
        function onSignInFailed(error: string) {
            if (error !== "")
                GlobalToast.showError(error);
        }
    }
    Component {
        id: resetPage
        ResetPasswordPage {}
    }
    Component {
        id: registerPage
        RegisterPage {}
    }
    Timer {
        id: leave
        interval: 500
        onTriggered: AppShell.router.go("/")
    }

    RowLayout {
        id: topBar
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        spacing: 8

        LanguageSwitcher {
            state: SettingsScreens.tools
        }
        Item {
            objectName: "statusIndicator"
            readonly property string status: page.state.status
            readonly property bool ready: status === "readyGuest" || status === "readyAuthenticated"
            implicitWidth: 24
            implicitHeight: 24

            BusyIndicator {
                anchors.fill: parent
                visible: parent.status === "idle" || parent.status === "initializing"
                running: visible
                palette.dark: parent.status === "idle" ? "grey" : "orange"
            }
            Text {
                anchors.centerIn: parent
                visible: parent.ready || parent.status === "recoverableError"
                text: parent.ready ? "check_circle" : "error"
                font.family: Theme.iconFontFamily
                font.pixelSize: 22
                color: parent.ready ? "green" : "red"
            }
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
            y: 24
            spacing: 16

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 80
                implicitHeight: 80
                radius: 40
                color: Theme.primaryContainer
                Text {
                    anchors.centerIn: parent
                    text: "key"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 40
                    color: Theme.onPrimaryContainer
                }
            }
            Label {
                objectName: "panelTitle"
                Layout.alignment: Qt.AlignHCenter
                text: page.state.panelTitle
                font: Theme.headlineSmall
                color: Theme.onSurface
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: page.state.panelSite
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
            }
            StyledTextFormField {
                id: emailField
                objectName: "email"
                Layout.fillWidth: true
                labelText: L10n.texts.xboardEmail
                hintText: L10n.texts.xboardEmail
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
                labelText: L10n.texts.xboardPassword
                hintText: L10n.texts.xboardPassword
                prefixIcon: "lock"
                obscureText: !page.passwordVisible
                errorText: L10n.texts?.[page.state.passwordError] ?? ""
                suffix: IconAction {
                    objectName: "eye"
                    glyph: page.passwordVisible ? "visibility" : "visibility_off"
                    onClicked: page.passwordVisible = !page.passwordVisible
                }
                onTextChanged: page.state.password = text
                onAccepted: page.submit()
            }
            RowLayout {
                Layout.topMargin: 8
                CheckBox {
                    id: rememberBox
                    objectName: "remember"
                    checked: page.state.remember
                    onToggled: page.state.remember = checked
                    // Drawn rather than the style's cached check image: on Qt 6.4 the software
                    // renderer keeps a cached image's texture past the window's end.
                    indicator: Rectangle {
                        x: rememberBox.leftPadding
                        y: (rememberBox.height - height) / 2
                        implicitWidth: 18
                        implicitHeight: 18
                        radius: 3
                        color: rememberBox.checked ? Theme.primary : "transparent"
                        border.width: rememberBox.checked ? 0 : 2
                        border.color: Theme.outline
                        Text {
                            anchors.centerIn: parent
                            visible: rememberBox.checked
                            text: "check"
                            font.family: Theme.iconFontFamily
                            font.pixelSize: 16
                            color: Theme.onPrimary
                        }
                    }
                }
                Label {
                    text: L10n.texts.xboardRememberPassword
                    font: Theme.bodyMedium
                    color: Theme.onSurface
                    TapHandler {
                        onTapped: page.state.remember = !page.state.remember
                    }
                }
            }
            // Only a build for the demo panel has its account to offer.
            RowLayout {
                objectName: "demoOffer"
                visible: page.state.demoEmail !== ""
                Layout.alignment: Qt.AlignHCenter
                Label {
                    text: page.state.demoEmail
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                }
                TextAction {
                    objectName: "useDemo"
                    text: L10n.texts.useDemoAccount
                    onClicked: page.state.fillDemo()
                }
            }
            Button {
                objectName: "login"
                Layout.fillWidth: true
                implicitHeight: 48
                enabled: page.state.canSignIn
                text: page.state.signingIn ? "" : L10n.texts.xboardLogin
                onClicked: page.submit()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: page.state.signingIn
                    running: visible
                }
            }
            RowLayout {
                Layout.fillWidth: true
                TextAction {
                    objectName: "openReset"
                    text: L10n.texts.xboardForgotPassword
                    onClicked: page.openReset()
                }
                Item {
                    Layout.fillWidth: true
                }
                TextAction {
                    objectName: "openRegister"
                    text: L10n.texts.xboardRegister
                    onClicked: page.openRegister()
                }
            }
        }
    }
}
