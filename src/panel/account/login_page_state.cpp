/*
 * Drives the sign-in form: it prefills the fields, works out when signing in may start, checks the
 * input and runs the supplied actions through launch(). Results arrive in callbacks, which update
 * the members and emit the signals the page listens to. The busy flag and the initialisation
 * status follow application providers, and m_canSignIn is computed from those two, so signIn()
 * does nothing beyond its field checks until a ready status is reached.
 */
#include "panel/account/login_page_state.h"

#include <boost/describe/enum_to_string.hpp>

namespace norvane::panel {

// The e-mail alone decides whether there is a demo account. Both settings must be string literals,
// as QStringLiteral builds its data at compile time.
std::optional<DemoAccount> builtInDemoAccount() {
    const QString email = QStringLiteral(NORVANE_DEMO_EMAIL);
    if (email.isEmpty())
        return std::nullopt;
    return DemoAccount{email, QStringLiteral(NORVANE_DEMO_PASSWORD)};
}

LoginPageState::LoginPageState(foundation::ContainerScope& scope, shell::SafeRunner& guard,
                               Actions actions, QObject* parent)
    : PageState(scope, guard, parent), m_scope(scope), m_actions(std::move(actions)) {
    bindTo(m_signingIn, app::xboardAuthStateProvider,
           [](const app::PanelSignInState& state) { return state.loading; });
    // "idle" is what enum_to_string() returns for a value that has no described enumerator.
    bindTo(m_status, app::initializationStatusProvider, [](app::InitializationStatus status) {
        return QString::fromLatin1(boost::describe::enum_to_string(status, "idle"));
    });
    // Reading both properties through value() inside the binding registers them as dependencies,
    // so a change of either re-evaluates it. The comparison uses enumerator names, so renaming one
    // of them in the enum would keep sign-in disabled.
    m_canSignIn.setBinding([this] {
        const QString status = m_status.value();
        return (status == u"readyGuest" || status == u"readyAuthenticated") && !m_signingIn.value();
    });
}

// A field without a usable saved value keeps its current content, but the checkbox is always
// overwritten. With remember false and a stored password, the e-mail is replaced and the password
// field stays as it was.
void LoginPageState::fill(const SavedLogin& saved) {
    if (saved.email && !saved.email->isEmpty())
        m_email = *saved.email;
    if (saved.remember && saved.password && !saved.password->isEmpty())
        m_password = *saved.password;
    m_remember = saved.remember;
    Q_EMIT formChanged();
}

void LoginPageState::fillDemo() {
    if (!m_actions.demo)
        return;
    m_email = m_actions.demo->email;
    m_password = m_actions.demo->password;
    Q_EMIT formChanged();
}

void LoginPageState::reload() {
    if (!m_actions.loadSaved)
        return;
    launch<SavedLogin>(
        m_actions.loadSaved,
        {.title = QStringLiteral("loadSavedLogin"), .failure = shell::FailureSurface::none},
        [this](const shell::SafeRunResult<SavedLogin>& result) {
            // A failed load leaves the form as it is.
            if (result)
                fill(*result);
        });
}

void LoginPageState::ensureInitialized() {
    if (m_actions.ensureInitialized)
        launch<void>(m_actions.ensureInitialized, {.title = QStringLiteral("ensureInitialized"),
                                                   .failure = shell::FailureSurface::none});
}

// None of the three launches uses another's result, so a failed saved login or identity does not
// hold back the initialisation.
void LoginPageState::start() {
    reload();
    if (m_actions.identity)
        launch<PanelIdentity>(
            m_actions.identity,
            {.title = QStringLiteral("panelIdentity"), .failure = shell::FailureSurface::none},
            [this](const shell::SafeRunResult<PanelIdentity>& result) {
                // On failure the default title and site of PanelIdentity stay in place.
                if (result) {
                    m_identity = *result;
                    Q_EMIT identityChanged();
                }
            });
    ensureInitialized();
}

// Both fields are checked before returning, so both errors show at once and a corrected field
// loses its old one. canSignIn() is tested last, which lets field errors appear even while the
// panel is not ready.
void LoginPageState::signIn() {
    m_emailError =
        m_email.isEmpty() || !m_email.contains(u'@') ? QStringLiteral("xboardEmail") : QString();
    m_passwordError = m_password.isEmpty() ? QStringLiteral("xboardPassword") : QString();
    Q_EMIT errorsChanged();
    if (!m_emailError.isEmpty() || !m_passwordError.isEmpty() || !canSignIn())
        return;
    // The fields are captured by value, so edits made during the run do not change what is sent.
    launch<bool>([login = m_actions.login, email = m_email, password = m_password,
                  remember = m_remember] { return login(email, password, remember); },
                 {.title = QStringLiteral("login"), .failure = shell::FailureSurface::none},
                 [this](const shell::SafeRunResult<bool>& result) {
                     // A run that failed and a login that returned false are treated alike: the
                     // text comes from the authentication state, not from the result.
                     if (result && *result)
                         Q_EMIT signedIn();
                     else
                         Q_EMIT signInFailed(
                             m_scope.read(app::xboardAuthStateProvider).error.value_or(QString()));
                 });
}

} // namespace norvane::panel
