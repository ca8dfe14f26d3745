#include "panel/account/login_page_state.h"

#include "app/state/state_fixture.h"
#include "shell/qml_fixture.h"
#include "support/print_qt.h"

using namespace norvane;
using namespace norvane::test;
using namespace Qt::StringLiterals;
using app::InitializationStatus;
using panel::LoginPageState;
using panel::SavedLogin;

namespace {

// Drops what the guard reports; failures are observed through the signInFailed signal instead.
struct ShownFailures final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

// Keeps all three arguments exactly as the action received them, so the tests can detect trimming
// or a wrong remember flag.
struct LoginCall {
    QString email;
    QString password;
    bool remember;
};

// The page is created only once loginState is set, so it never binds to a null state.
const QByteArray pageRoot = R"(
    import Norvane.Panel.Account
    Item {
        id: root
        property LoginPageState loginState: null
        Loader {
            anchors.fill: parent
            active: root.loginState !== null
            sourceComponent: LoginPage { state: root.loginState }
        }
    }
)";

class LoginPageTest : public StateTest {
protected:
    QQuickItem* show() {
        m_state = std::make_unique<LoginPageState>(
            scope, guard,
            LoginPageState::Actions{
                .login = [this](QString email, QString password,
                                bool remember) -> QCoro::Task<bool> {
                    logins.push_back({email, password, remember});
                    // The outcome is read when the action runs, so a test may set loginSucceeds
                    // and loginError after show(). On failure the text goes into the shared state
                    // before the action returns false, ready for the page state to report.
                    if (!loginSucceeds) {
                        // The state is read, changed and written back whole, so a loading flag set
                        // by the test survives.
                        app::PanelSignInState state = scope.read(app::xboardAuthStateProvider);
                        state.error = loginError;
                        scope.set(app::xboardAuthStateProvider, state);
                    }
                    co_return loginSucceeds;
                },
                .loadSaved = [this]() -> QCoro::Task<SavedLogin> { co_return saved; },
                .identity = {},
                .ensureInitialized = [this]() -> QCoro::Task<> {
                    ++ensures;
                    co_return;
                }});
        QQuickItem* root = qml.load(pageRoot);
        if (root)
            root->setProperty("loginState", QVariant::fromValue<QObject*>(m_state.get()));
        // Settling lets the page appear and the saved login arrive in the fields before the caller
        // reads them.
        qml.settle();
        return root;
    }
    QQuickItem* item(const QString& name) {
        // Earlier changes reach the items only after pending work has run, so every lookup settles
        // first.
        qml.settle();
        return qml.item(name);
    }
    void type(const QString& name, const QString& text) { item(name)->setProperty("text", text); }
    void click(const QString& name) {
        QQuickItem* button = item(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        qml.click(button);
        qml.settle();
    }
    void setStatus(InitializationStatus status) {
        scope.set(app::initializationStatusProvider, status);
        qml.settle();
    }
    // Imitates a sign-in in progress by changing only the loading flag of the shared state.
    void setLoading(bool loading) {
        app::PanelSignInState state = scope.read(app::xboardAuthStateProvider);
        state.loading = loading;
        scope.set(app::xboardAuthStateProvider, state);
        qml.settle();
    }

    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    SavedLogin saved;
    std::vector<LoginCall> logins;
    bool loginSucceeds = true;
    std::optional<QString> loginError;
    int ensures = 0;
    // Declared before qml and therefore destroyed after it: the page goes away while its state
    // still exists.
    std::unique_ptr<LoginPageState> m_state;
    QmlFixture qml;
};

} // namespace

// Two conditions must hold together: a ready status, guest or authenticated, and no sign-in
// running. The last row is ready but loading, and so stays disabled.
TEST_F(LoginPageTest, SignInIsOfferedOnlyWhenThePanelIsReadyAndNoSignInRuns) {
    const struct {
        InitializationStatus status;
        bool loading;
        bool enabled;
    } cases[] = {
        {InitializationStatus::idle, false, false},
        {InitializationStatus::initializing, false, false},
        {InitializationStatus::recoverableError, false, false},
        {InitializationStatus::readyGuest, false, true},
        {InitializationStatus::readyAuthenticated, false, true},
        {InitializationStatus::readyGuest, true, false},
    };
    ASSERT_NE(show(), nullptr);
    for (const auto& c : cases) {
        setStatus(c.status);
        setLoading(c.loading);
        EXPECT_EQ(item("login")->isEnabled(), c.enabled)
            << int(c.status) << " loading " << c.loading;
    }
    // A disabled button sends nothing, even from the password field's done key.
    setStatus(InitializationStatus::initializing);
    setLoading(false);
    type("email", "a@b.c");
    type("password", "pw");
    // Calling signIn() directly goes round the disabled button and shows that the state itself
    // refuses while the panel is still initializing.
    m_state->signIn();
    qml.settle();
    EXPECT_TRUE(logins.empty());
    EXPECT_EQ(item("email")->property("text").toString(), "a@b.c"); // the form still works
}

// The second row holds a stored password without the flag, and the field stays empty. In the third
// the flag is enough to fill in the password even though the address is blank.
TEST_F(LoginPageTest, TheSavedPasswordIsFilledInOnlyUnderTheRememberFlag) {
    const struct {
        SavedLogin saved;
        QString email;
        QString password;
        bool remember;
    } cases[] = {
        {{"a@b.c", "secret", true}, "a@b.c", "secret", true},
        {{"a@b.c", "secret", false}, "a@b.c", "", false},
        {{"", "secret", true}, "", "secret", true},
        {{std::nullopt, std::nullopt, false}, "", "", false},
    };
    for (const auto& c : cases) {
        saved = c.saved;
        ASSERT_NE(show(), nullptr);
        EXPECT_EQ(item("email")->property("text").toString(), c.email);
        EXPECT_EQ(item("password")->property("text").toString(), c.password);
        EXPECT_EQ(item("remember")->property("checked").toBool(), c.remember);
        // Opening the page asks for initialization exactly once, whatever was saved.
        EXPECT_EQ(ensures, 1);
        ensures = 0;
    }
}

// The address only needs an at sign: "a@b" fails in its row solely because the password is empty.
// The last row shows that surrounding spaces are neither rejected nor trimmed, so " x@y " arrives
// with both of them.
TEST_F(LoginPageTest, TheFieldsAreCheckedBeforeAnyRequestAndSentAsTyped) {
    const struct {
        QString email;
        QString password;
        QString emailError;
        QString passwordError;
    } cases[] = {
        {"", "pw", "Email", ""},
        {"no-at-sign", "pw", "Email", ""},
        {"a@b", "", "", "Password"},
        {" x@y ", " pw ", "", ""},
    };
    ASSERT_NE(show(), nullptr);
    setStatus(InitializationStatus::readyGuest);
    for (const auto& c : cases) {
        // The page is shared by all rows, so the calls of the previous one must not count for this
        // one.
        logins.clear();
        type("email", c.email);
        type("password", c.password);
        click("login");
        EXPECT_EQ(item("email")->property("errorText").toString(), c.emailError)
            << c.email.toStdString();
        EXPECT_EQ(item("password")->property("errorText").toString(), c.passwordError)
            << c.email.toStdString();
        // A request is expected only when neither field has an error, which here is the last row
        // alone.
        const bool sent = c.emailError.isEmpty() && c.passwordError.isEmpty();
        ASSERT_EQ(logins.size(), sent ? 1u : 0u) << c.email.toStdString();
        if (sent) {
            EXPECT_EQ(logins[0].email, c.email);
            EXPECT_EQ(logins[0].password, c.password);
        }
    }
}

TEST_F(LoginPageTest, TheCheckboxDecidesWhatTheSignInRemembers) {
    saved = {"a@b.c", "secret", true};
    ASSERT_NE(show(), nullptr);
    setStatus(InitializationStatus::readyGuest);
    // The saved flag had ticked the box, so one click clears it. The password already filled in is
    // still sent, but must not be remembered again.
    click("remember"); // unchecked before signing in
    click("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].password, "secret");
    EXPECT_FALSE(logins[0].remember);
}

TEST_F(LoginPageTest, AFailedSignInReportsTheStatesErrorOrNothing) {
    const std::optional<QString> errors[] = {QStringLiteral("密码错误"), std::nullopt};
    for (const auto& error : errors) {
        ASSERT_NE(show(), nullptr);
        setStatus(InitializationStatus::readyGuest);
        loginSucceeds = false;
        loginError = error;
        // A fresh list for each round, connected to the state that show() has just built.
        QStringList reported;
        QObject::connect(m_state.get(), &LoginPageState::signInFailed,
                         [&](const QString& text) { reported << text; });
        type("email", "a@b.c");
        type("password", "pw");
        click("login");
        // Exactly one signal is expected in both rounds; without an error text it carries an empty
        // string rather than being left out.
        EXPECT_EQ(reported, QStringList{error.value_or(QString())});
        EXPECT_EQ(item("email")->property("text").toString(), "a@b.c");
    }
}
