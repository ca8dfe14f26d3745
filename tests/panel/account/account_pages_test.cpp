// The sign-in page and the registration and password pages it opens, as a user sees them.
#include "panel/account/account_screens.h"

#include "shell/dialogs/dialog_fixture.h"
#include "shell/router/page_registry.h"
#include "shell/toast/global_toast.h"
#include "support/print_qt.h"

using namespace norvane;
using namespace norvane::test;
using namespace std::chrono_literals;
using panel::DemoAccount;
using panel::LoginPageState;
using panel::RegisterPageState;
using panel::RegistrationPolicy;
using panel::ResetPasswordState;
using panel::SavedLogin;

namespace {

// Both overrides are empty, so whatever the guard reports through this surface is dropped; the
// tests read failures from the toasts and from the recorded calls.
struct ShownFailures final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

// The Loader stays inactive while loginState is null, so LoginPage is never built without a state.
// showLogin sets the property after loading, and that creates the page.
const QByteArray loginRoot = R"(
    property LoginPageState loginState: null
    Loader {
        anchors.fill: parent
        active: root.loginState !== null
        sourceComponent: LoginPage { state: root.loginState }
    }
)";

// Each test steers the pages through three inputs, saved, policy and refusal, and reads the
// results from calls, toasts and ensures. The action lambdas read these members when they run, so
// a test may change refusal between two presses on the same page.
class AccountPagesTest : public DialogQml {
protected:
    void SetUp() override {
        DialogQml::SetUp();
        shell::GlobalToast::setAppInstance(&toast);
        shell::PageRegistry::setAppInstance(&registry);
        // Sign-in is only offered once initialization has reached a ready status, so every test
        // starts as a ready guest.
        scope.set(app::initializationStatusProvider, app::InitializationStatus::readyGuest);
        // The signal is also connected for changes that hide the toast; the showing() check keeps
        // those from adding a stale text to the list.
        QObject::connect(&toast, &shell::GlobalToast::changed, [this] {
            if (toast.showing())
                toasts << toast.text();
        });
    }
    // The views go first, while the states, the registry and the toast they use still exist. The
    // two app instances are cleared before the fixture members behind them are destroyed, and the
    // base class is torn down last.
    void TearDown() override {
        toast.hide();
        closeAll();
        qml.unload();
        shell::PageRegistry::setAppInstance(nullptr);
        shell::GlobalToast::setAppInstance(nullptr);
        DialogQml::TearDown();
    }

    // The sign-in page over its state, the forms registered where the page finds them.
    QQuickItem* showLogin(std::optional<DemoAccount> demo = std::nullopt) {
        closeAll(); // the pages of an earlier round go before their states
        qml.unload();
        // The login action records only the address and lets answer() decide the outcome.
        // loadSaved hands out whatever saved holds at that moment, so credentials stored by the
        // registration form reach the sign-in page when it loads them again.
        login = std::make_unique<LoginPageState>(
            scope, guard,
            LoginPageState::Actions{
                .login = [this](QString email, QString, bool) -> QCoro::Task<bool> {
                    co_return answer(QStringLiteral("login ") + email);
                },
                .loadSaved = [this]() -> QCoro::Task<SavedLogin> { co_return saved; },
                .identity = {},
                .ensureInitialized = [this]() -> QCoro::Task<> {
                    ++ensures;
                    co_return;
                },
                .demo = std::move(demo)});
        // Both form states are built anew for each call, so nothing typed in an earlier round
        // carries over. The registry gets plain pointers while the fixture keeps ownership, which
        // is why the pages must be closed before these assignments destroy the old states.
        registration = std::make_unique<RegisterPageState>(scope, guard, registerActions());
        reset = std::make_unique<ResetPasswordState>(scope, guard, ResetPasswordState::Mode::email,
                                                     QString(), resetActions());
        registry.setState(QStringLiteral("RegisterPage"), registration.get());
        registry.setState(QStringLiteral("ResetPasswordPage"), reset.get());
        QQuickItem* root = load(loginRoot, {800, 600}, "import Norvane.Panel.Account");
        if (root) {
            // Unloading took the previous root away, so the toast needs the new one as its host
            // before the page appears and can raise a message.
            toast.attach(root);
            // This assignment makes the Loader active and so creates the sign-in page.
            root->setProperty("loginState", QVariant::fromValue<QObject*>(login.get()));
        }
        qml.settle();
        return root;
    }

    // The routes open over the window go with their views.
    void closeAll() {
        // Routes are dismissed from the top down, with a settle after each so that its view can
        // go. The limit of five keeps a route that refuses to close from looping forever; the
        // check below then fails the test instead.
        for (int i = 0; i < 5 && dialogs.dismissTop(); ++i)
            qml.settle();
        EXPECT_TRUE(allClosed());
    }
    // With no toast yet this gives a null string, so a comparison with an expected text fails
    // cleanly instead of reading past an empty list.
    [[nodiscard]] QString lastToast() const { return toasts.isEmpty() ? QString() : toasts.last(); }

    RegisterPageState::Actions registerActions() {
        return {
            .policy = [this]() -> QCoro::Task<std::optional<RegistrationPolicy>> {
                // An empty optional stands for a policy that could not be fetched.
                co_return policy;
            },
            .registerAccount = [this](QString email, QString, std::optional<QString> invite,
                                      std::optional<QString>) -> QCoro::Task<bool> {
                calls << QStringLiteral("register ") + email + u' ' + invite.value_or("-");
                co_return true;
            },
            .sendEmailCode = [this](QString email) -> QCoro::Task<bool> {
                co_return answer(QStringLiteral("send ") + email);
            },
            .saveCredentials = [this](QString email, QString password,
                                      bool remember) -> QCoro::Task<bool> {
                calls << QStringLiteral("save %1 '%2' %3").arg(email, password).arg(remember);
                // Storing the values here links the two pages: the sign-in form picks them up
                // through loadSaved once the registration page has closed.
                saved = {email, password, remember};
                co_return true;
            },
        };
    }
    ResetPasswordState::Actions resetActions() {
        return {
            .sendEmailCode = [this](QString email) -> QCoro::Task<bool> {
                co_return answer(QStringLiteral("send ") + email);
            },
            .resetWithCode = [this](QString e, QString p, QString c) -> QCoro::Task<bool> {
                // All three values are recorded in the order address, new password, code, so a
                // test notices when two of them are swapped.
                co_return answer(QStringLiteral("reset ") + e + u' ' + p + u' ' + c);
            },
            .changeWithOld = [this](QString o, QString p) -> QCoro::Task<bool> {
                co_return answer(QStringLiteral("change ") + o + u' ' + p);
            },
        };
    }
    // Records the call; a refusal leaves its text as the sign-in state's error.
    bool answer(const QString& call) {
        calls << call;
        // The error is written on every call, not just on a refusal, so a successful call also
        // clears the text left by an earlier one.
        scope.update(app::xboardAuthStateProvider, [this](app::PanelSignInState state) {
            state.error = refusal;
            return state;
        });
        // Only the presence of a refusal counts; an empty text would still refuse the call.
        return !refusal;
    }

    // The named item inside the named page (the pages share field names).
    QQuickItem* in(const char* page, const char* name) {
        // Settling first lets pending bindings and page loads finish. A page that is not open
        // gives null, the same as a missing item.
        qml.settle();
        QQuickItem* holder = overlayItem(page);
        return holder ? findItem(holder, QString::fromLatin1(name)) : nullptr;
    }
    QString text(const char* page, const char* name, const char* property = "text") {
        QQuickItem* found = in(page, name);
        return found ? found->property(property).toString() : QStringLiteral("<none>");
    }
    // The text property is set directly, without key events, and replaces the whole content. A
    // failed assertion leaves only this helper; the calling test carries on.
    void type(const char* page, const char* name, const QString& text) {
        QQuickItem* field = in(page, name);
        ASSERT_TRUE(field) << name;
        field->setProperty("text", text);
    }
    void press(const char* page, const char* name) {
        // Polishing brings the layout up to date before the click, which needs the button at its
        // final position.
        qml.polish();
        QQuickItem* button = in(page, name);
        ASSERT_TRUE(button) << page << " " << name;
        qml.click(button);
        qml.settle();
    }
    // isVisible() also takes the parents into account, so an item inside a hidden section counts
    // as not shown, and so does one that does not exist.
    bool shows(const char* page, const char* name) {
        QQuickItem* found = in(page, name);
        return found && found->isVisible();
    }
    // Opens the registration page from the sign-in page and waits for the policy.
    void openRegister() {
        press("page:login", "openRegister");
        ASSERT_TRUE(opened());
        // The invite label and the code field depend on the policy, so a check made before it has
        // arrived would see the form in its loading state.
        ASSERT_TRUE(waitUntil([&] { return !registration->policyLoading(); }));
        qml.settle();
    }
    // The address and the matching passwords satisfy the form's own checks, so a test that calls
    // this can fail on the invitation or the code alone.
    void fillRegistration(const QString& email = QStringLiteral("new@b.cd")) {
        type("page:register", "email", email);
        type("page:register", "password", QStringLiteral("password1"));
        type("page:register", "confirmation", QStringLiteral("password1"));
    }

    // Members are destroyed in reverse order: the three page states at the end go first, then the
    // guard and the scope they were built with. The clock override likewise ends before the clock
    // it points to.
    foundation::FakeClock clock;
    foundation::Clock::Override clockOverride{clock};
    foundation::ContainerScope scope;
    shell::GlobalToast toast{nullptr};
    shell::PageRegistry registry{nullptr};
    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    SavedLogin saved;
    std::optional<RegistrationPolicy> policy;
    // While set, each action that goes through answer() fails with this text; registerAccount and
    // saveCredentials succeed regardless.
    std::optional<QString> refusal;
    QStringList calls;
    QStringList toasts;
    // Counts the ensureInitialized calls: one when the sign-in page opens and another after a form
    // has returned to it.
    int ensures = 0;
    std::unique_ptr<LoginPageState> login;
    std::unique_ptr<RegisterPageState> registration;
    std::unique_ptr<ResetPasswordState> reset;
};

} // namespace

// The sign-in page finds the new account filled in; its password only when the user chose to
// have it remembered (registration alone never stores a password the user did not ask for).
TEST_F(AccountPagesTest, ARegisteredAccountFillsTheSignInFormAndItsPasswordOnlyWhenRemembered) {
    for (const bool remember : {true, false}) {
        // Without this reset the second round would open with the account stored by the first and
        // its remember box already ticked.
        saved = {};
        calls.clear();
        ASSERT_TRUE(showLogin());
        if (remember)
            press("page:login", "remember");
        openRegister();
        fillRegistration();
        press("page:register", "register");
        // The account is saved in both rounds, but the unticked one passes an empty password, so
        // the user gets the address alone.
        EXPECT_EQ(calls,
                  (QStringList{"register new@b.cd -",
                               remember ? "save new@b.cd 'password1' 1" : "save new@b.cd '' 0"}))
            << remember;
        EXPECT_EQ(lastToast(), "Registration successful! Redirecting to login page...");
        EXPECT_TRUE(overlayItem("page:register")); // it stays for a second
        // The page closes on a timer driven by the fake clock, so the test moves time forward
        // instead of waiting.
        clock.advance(RegisterPageState::closeDelay);
        ASSERT_TRUE(allClosed());
        EXPECT_EQ(text("page:login", "email"), "new@b.cd");
        EXPECT_EQ(text("page:login", "password"), remember ? "password1" : "");
        EXPECT_EQ(in("page:login", "remember")->property("checked").toBool(), remember);
        // The first call came from opening the sign-in page, the second follows the return from
        // registration. It may arrive later, hence the wait; the counter then starts again for the
        // next round.
        ASSERT_TRUE(waitUntil([&] { return ensures == 2; })) << ensures;
        ensures = 0;
    }
}

TEST_F(AccountPagesTest, AForcedInvitationOpensItsDialogAndSendsNothing) {
    // The policy has to be in place before the registration page opens, because that is when it is
    // fetched.
    policy = RegistrationPolicy{.inviteCodeRequired = true};
    ASSERT_TRUE(showLogin());
    openRegister();
    EXPECT_EQ(text("page:register", "inviteCode", "labelText"), "Invite Code *");
    fillRegistration();
    // Three spaces count as no code at all, so this must end in the dialog just as an empty field
    // would.
    type("page:register", "inviteCode", QStringLiteral("   "));
    press("page:register", "register");
    ASSERT_TRUE(opened());
    ASSERT_TRUE(overlayItem("inviteDialog"));
    EXPECT_EQ(findItem(overlayItem("inviteDialog"), QStringLiteral("dialogTitle"))
                  ->property("text")
                  .toString(),
              "Invite Code Required");
    press("inviteDialog", "inviteUnderstood");
    ASSERT_TRUE(waitUntil([&] { return !overlayItem("inviteDialog"); }));
    EXPECT_TRUE(calls.isEmpty());

    // The other fields kept their content while the dialog was open, so only the code has to be
    // typed.
    type("page:register", "inviteCode", QStringLiteral("INV42"));
    press("page:register", "register");
    // value(0) gives an empty string when nothing was recorded, so a missing call fails the
    // comparison instead of the index. Only the first entry matters here, since a save follows a
    // successful registration.
    EXPECT_EQ(calls.value(0), "register new@b.cd INV42");
}

TEST_F(AccountPagesTest, EmailVerificationShowsTheCodeFieldAndItsButtonSends) {
    // The last case has no policy at all: a failed fetch leaves the form usable, without a code
    // field and with an optional invitation.
    const struct {
        std::optional<RegistrationPolicy> policy;
        bool code;
    } cases[] = {{RegistrationPolicy{.emailVerificationRequired = true}, true},
                 {RegistrationPolicy{}, false},
                 {std::nullopt, false}};
    for (const auto& c : cases) {
        policy = c.policy;
        ASSERT_TRUE(showLogin());
        openRegister();
        EXPECT_EQ(shows("page:register", "emailCode"), c.code) << c.policy.has_value();
        EXPECT_EQ(text("page:register", "inviteCode", "labelText"), "Invite Code (optional)");
    }

    // The last form shown has the code field; its button checks the address, then sends.
    policy = RegistrationPolicy{.emailVerificationRequired = true};
    ASSERT_TRUE(showLogin());
    openRegister();
    // The address is still empty, so this press only raises a toast; the list checked below holds
    // just the two later sends.
    press("page:register", "sendCode");
    EXPECT_EQ(lastToast(), "❌ Please enter email address");
    type("page:register", "email", QStringLiteral("new@b.cd"));
    press("page:register", "sendCode");
    EXPECT_EQ(lastToast(), "Verification code sent, please check your email");
    // The panel's reason is appended to the page's own text, and the error mark appears once at
    // the front.
    refusal = QStringLiteral("频率过快");
    press("page:register", "sendCode");
    EXPECT_EQ(lastToast(), "❌ Failed to send verification code: 频率过快");
    EXPECT_EQ(calls, (QStringList{"send new@b.cd", "send new@b.cd"}));

    refusal.reset();
    calls.clear();
    fillRegistration();
    // The code is checked in two ways: an empty one raises a toast, while one of five digits marks
    // the field. Neither press reaches the register action, as the empty list shows.
    press("page:register", "register");
    EXPECT_EQ(lastToast(), "❌ 请输入邮箱验证码");
    type("page:register", "emailCode", QStringLiteral("12345"));
    press("page:register", "register");
    EXPECT_EQ(text("page:register", "emailCode", "errorText"),
              "Verification code should be 6 digits");
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(AccountPagesTest, TheResetPageAsksForTheCodeThenTheNewPassword) {
    ASSERT_TRUE(showLogin());
    press("page:login", "openReset");
    ASSERT_TRUE(opened());
    const char* page = "page:resetPassword";
    EXPECT_EQ(text(page, "title"), "Reset Password");
    EXPECT_TRUE(shows(page, "backToLogin"));
    EXPECT_FALSE(shows(page, "code"));
    type(page, "email", QStringLiteral("a@b.c"));
    press(page, "sendCode");
    EXPECT_EQ(text(page, "email", "errorText"), "Please enter a valid email address");

    // A refused request keeps the step and says why.
    type(page, "email", QStringLiteral("a@b.cd"));
    refusal = QStringLiteral("验证码发送失败");
    press(page, "sendCode");
    EXPECT_EQ(lastToast(), "❌ Failed to send verification code: 验证码发送失败");
    EXPECT_FALSE(shows(page, "code"));

    refusal.reset();
    press(page, "sendCode");
    // An accepted request moves the same page on to its second step, where the address field gives
    // way to the code and the new password.
    EXPECT_EQ(text(page, "title"), "Set New Password");
    EXPECT_TRUE(text(page, "codeSentTo").contains(u"a@b.cd"));
    EXPECT_FALSE(shows(page, "email"));
    type(page, "code", QStringLiteral("1234"));
    type(page, "newPassword", QStringLiteral("secret1"));
    // Going back keeps the address for another request but drops the code and the password typed
    // for the old one.
    press(page, "back");
    EXPECT_EQ(text(page, "title"), "Reset Password");
    EXPECT_EQ(text(page, "email"), "a@b.cd");
    EXPECT_EQ(text(page, "code"), "");
    EXPECT_EQ(text(page, "newPassword"), "");

    press(page, "sendCode");
    type(page, "code", QStringLiteral("1234"));
    // Five characters are one short of the minimum. Both fields match, so only the length can
    // cause the error.
    type(page, "newPassword", QStringLiteral("12345"));
    type(page, "confirmation", QStringLiteral("12345"));
    press(page, "reset");
    EXPECT_EQ(text(page, "newPassword", "errorText"), "Password must be at least 6 characters");
    type(page, "newPassword", QStringLiteral("secret1"));
    type(page, "confirmation", QStringLiteral("secret1"));
    press(page, "reset");
    // Three sends are expected: the refused one, the accepted one and the repeat after going back.
    // The malformed address and the short password left no entry.
    EXPECT_EQ(calls, (QStringList{"send a@b.cd", "send a@b.cd", "send a@b.cd",
                                  "reset a@b.cd secret1 1234"}));
    EXPECT_EQ(lastToast(), "Password reset successful! Please login with your new password");
    ASSERT_TRUE(allClosed());
    // As after a registration, returning to the sign-in page triggers a second ensureInitialized
    // call.
    ASSERT_TRUE(waitUntil([&] { return ensures == 2; })) << ensures;
}

// As the account page opens it: the signed-in user's e-mail, the old password instead of a code.
TEST_F(AccountPagesTest, OldPasswordModeChangesThePasswordWithTheOldOne) {
    // The page is loaded on its own here, without the sign-in page or the registry, and gets its
    // address and mode as properties.
    reset = std::make_unique<ResetPasswordState>(scope, guard, ResetPasswordState::Mode::email,
                                                 QString(), resetActions());
    QQuickItem* root = load(R"(
        property ResetPasswordState resetState: null
        Loader {
            anchors.fill: parent
            active: root.resetState !== null
            sourceComponent: ResetPasswordPage {
                state: root.resetState; email: "me@b.cd"; oldPasswordMode: true
            }
        }
    )",
                            {800, 600}, "import Norvane.Panel.Account");
    ASSERT_TRUE(root);
    root->setProperty("resetState", QVariant::fromValue<QObject*>(reset.get()));
    const char* page = "page:resetPassword";
    EXPECT_EQ(text(page, "title"), "修改密码");
    EXPECT_FALSE(shows(page, "code"));
    EXPECT_FALSE(shows(page, "backToLogin"));
    EXPECT_FALSE(shows(page, "resend"));
    type(page, "newPassword", QStringLiteral("secret1"));
    type(page, "confirmation", QStringLiteral("secret1"));
    // The new password is valid and confirmed, so the empty old password is the only thing left to
    // stop the request.
    press(page, "reset");
    EXPECT_EQ(text(page, "oldPassword", "errorText"), "请输入旧密码");
    EXPECT_TRUE(calls.isEmpty());
    type(page, "oldPassword", QStringLiteral("old"));
    press(page, "reset");
    // The confirmation is not passed on; the action gets just the old and the new password.
    EXPECT_EQ(calls, QStringList{"change old secret1"});
}

TEST_F(AccountPagesTest, OnlyADemoBuildOffersItsAccount) {
    ASSERT_TRUE(showLogin());
    EXPECT_FALSE(shows("page:login", "demoOffer"));
    // The second showLogin replaces the page, so the offer seen next comes from the demo account
    // and not from leftover state.
    ASSERT_TRUE(showLogin(DemoAccount{"demo@example.com", "norvane-demo"}));
    ASSERT_TRUE(shows("page:login", "demoOffer"));
    // The offer fills in both fields, leaving the sign-in itself to its own button.
    press("page:login", "useDemo");
    EXPECT_EQ(text("page:login", "email"), "demo@example.com");
    EXPECT_EQ(text("page:login", "password"), "norvane-demo");
}

// The panel's refusal reads once marked as an error, not twice.
TEST_F(AccountPagesTest, AFailedSignInShowsThePanelsTextAsOneErrorToast) {
    ASSERT_TRUE(showLogin());
    type("page:login", "email", QStringLiteral("a@b.cd"));
    type("page:login", "password", QStringLiteral("wrong"));
    // answer() puts this bare text into the sign-in state. The comparison below covers the whole
    // toast, so a second mark would fail it.
    refusal = QStringLiteral("密码错误");
    press("page:login", "login");
    EXPECT_EQ(calls, QStringList{"login a@b.cd"});
    EXPECT_EQ(lastToast(), "❌ 密码错误");
}
