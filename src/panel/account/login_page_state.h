#pragma once

#include "app/state/panel_states.h"
#include "panel/net/config_file_loader.h"
#include "shell/state/page_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// What the login form remembers between runs.
struct SavedLogin {
    std::optional<QString> email;
    std::optional<QString> password;
    bool remember = false;
};

// An account of a demo panel the build was made for, which the sign-in form offers to fill in.
struct DemoAccount {
    QString email;
    QString password;
};

// The demo account of this build (the NORVANE_DEMO_EMAIL and NORVANE_DEMO_PASSWORD build
// settings); none in a build for a real panel.
[[nodiscard]] std::optional<DemoAccount> builtInDemoAccount();

// The panel's name and site for the headline.
struct PanelIdentity {
    QString title = QString::fromLatin1(ConfigFileLoader::defaultTitle);
    QString site = QString::fromLatin1(ConfigFileLoader::placeholderWebsite);
};

// The sign-in form: its fields, their checks, the saved credentials it starts from, and whether
// signing in can start (the panel initialised and no sign-in running).
class LoginPageState final : public shell::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the app's root and handed to the page")
    Q_DISABLE_COPY_MOVE(LoginPageState)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY formChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY formChanged)
    Q_PROPERTY(bool remember MEMBER m_remember NOTIFY formChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY identityChanged)
    Q_PROPERTY(QString panelSite READ panelSite NOTIFY identityChanged)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged BINDABLE bindableSigningIn)
    Q_PROPERTY(bool canSignIn READ canSignIn NOTIFY canSignInChanged BINDABLE bindableCanSignIn)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged BINDABLE bindableStatus)
    Q_PROPERTY(QString demoEmail READ demoEmail CONSTANT)

public:
    struct Actions {
        // The e-mail and password as typed and the checkbox; false with the state's error set.
        std::function<QCoro::Task<bool>(QString, QString, bool)> login;
        std::function<QCoro::Task<SavedLogin>()> loadSaved;
        std::function<QCoro::Task<PanelIdentity>()> identity;
        std::function<QCoro::Task<>()> ensureInitialized;
        std::optional<DemoAccount> demo = std::nullopt;
    };

    LoginPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard, Actions actions,
                   QObject* parent = nullptr);

    // The saved e-mail when there is one; the saved password only under a remember flag.
    void fill(const SavedLogin& saved);

    [[nodiscard]] QString emailError() const { return m_emailError; }
    [[nodiscard]] QString passwordError() const { return m_passwordError; }
    [[nodiscard]] QString panelTitle() const { return m_identity.title; }
    [[nodiscard]] QString panelSite() const { return m_identity.site; }
    [[nodiscard]] bool signingIn() const { return m_signingIn.value(); }
    [[nodiscard]] QBindable<bool> bindableSigningIn() { return &m_signingIn; }
    [[nodiscard]] bool canSignIn() const { return m_canSignIn.value(); }
    [[nodiscard]] QBindable<bool> bindableCanSignIn() { return &m_canSignIn; }
    // The initialisation status by name, for the status icon.
    [[nodiscard]] QString status() const { return m_status.value(); }
    [[nodiscard]] QBindable<QString> bindableStatus() { return &m_status; }

    // The demo account's e-mail, empty when the build has none.
    [[nodiscard]] QString demoEmail() const {
        return m_actions.demo ? m_actions.demo->email : QString();
    }
    // Fills the form with the demo account.
    Q_INVOKABLE void fillDemo();

    // The page's start: the saved credentials, the headline, then the initialisation.
    Q_INVOKABLE void start();
    // The registration page closed: the credentials it saved fill the form.
    Q_INVOKABLE void reload();
    [[nodiscard]] bool remember() const { return m_remember; }
    // A page opened on top closed.
    Q_INVOKABLE void ensureInitialized();
    // Checks the fields; with both right, signs in.
    Q_INVOKABLE void signIn();

Q_SIGNALS:
    void formChanged();
    void errorsChanged();
    void identityChanged();
    void signingInChanged();
    void canSignInChanged();
    void statusChanged();
    // The page shows the success toast and leaves for "/".
    void signedIn();
    // The page shows the state's error text; empty shows nothing.
    void signInFailed(const QString& error);

private:
    foundation::ContainerScope& m_scope;
    Actions m_actions;
    QString m_email;
    QString m_password;
    bool m_remember = false;
    QString m_emailError;
    QString m_passwordError;
    PanelIdentity m_identity;
    Q_OBJECT_BINDABLE_PROPERTY(LoginPageState, bool, m_signingIn, &LoginPageState::signingInChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LoginPageState, QString, m_status, &LoginPageState::statusChanged)
    Q_OBJECT_BINDABLE_PROPERTY(LoginPageState, bool, m_canSignIn, &LoginPageState::canSignInChanged)
    QString m_error;
};

} // namespace norvane::panel
