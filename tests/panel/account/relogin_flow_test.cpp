// The way back in after the panel rejected the token: the relogin dialog, the sign-in page the
// router leads to, and a new sign-in there, over the account controller and a fake panel.
#include "account_fixture.h"

#include "app/managers/global_listener.h"
#include "app/state/global_state_holder.h"
#include "panel/account/account_screens.h"
#include "shell/dialogs/dialog_fixture.h"
#include "shell/router/app_router.h"
#include "shell/router/app_shell.h"
#include "support/print_qt.h"

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;
using namespace std::chrono_literals;

namespace {

const QString info = QStringLiteral("GET /api/v1/user/info");

// Drops the messages of the runner that the sign-in page state is built on.
struct ShownFailures final : shell::SafeRunSurface {
    void showMessage(const QString&) override {}
    void showTipDialog(const QString&) override {}
};

// Brings the account controller, the router and real QML items together, because the test follows
// one event through all of them: a change of the sign-in state moves the router, and the router's
// location decides which page exists.
class ReloginFlowTest : public DialogQml {
protected:
    void SetUp() override {
        DialogQml::SetUp();
        // The app's state as after its start, which the sign-out's clean-up reads.
        app::globalState().setConfig(core::Config{});
        app::globalState().setAppState(app::AppState::initial(14, app::Brightness::light));
        shell::AppShell::setAppInstance(&appShell);
    }
    // The order matters: the QML goes first because its bindings read AppShell.router, then the
    // instance pointer is cleared before the member it points to is destroyed.
    void TearDown() override {
        qml.unload();
        shell::AppShell::setAppInstance(nullptr);
        DialogQml::TearDown();
    }
    [[nodiscard]] QString location() { return appShell.router()->location(); }

    AccountFixture f;
    shell::AppShell appShell{nullptr};
    shell::LoadingFlag loading{{}};
    ShownFailures failures;
    shell::SafeRunner guard{loading, failures};
    // Created in the test once the scope has been set up. Being declared last, it is destroyed
    // before the runner it uses.
    std::unique_ptr<LoginPageState> login;
};

} // namespace

TEST_F(ReloginFlowTest, AnExpiredTokenLeadsThroughTheReloginDialogToTheSignInPageAndBackIn) {
    foundation::ContainerScope& scope = f.world.scope;
    // The status is given twice, as an enum to the scope and as text to the router, which the test
    // feeds by hand.
    scope.set(app::initializationStatusProvider, app::InitializationStatus::readyGuest);
    appShell.setInitializationStatus(QStringLiteral("readyGuest"));
    // The root's feed of the sign-in state to the router.
    const auto following = scope.listen(
        app::xboardAuthStateProvider,
        [this](const auto&, const app::PanelSignInState& state) {
            // Before initialization the authenticated flag is not an answer yet, so the router is
            // told nothing.
            if (state.initialized)
                appShell.setAuthState(state.authenticated ? QStringLiteral("authenticated")
                                                          : QStringLiteral("unauthenticated"));
        },
        true);
    app::GlobalListener listener(scope,
                                 {.showRelogin =
                                      [&] {
                                          // The callback has to return at once while the dialog
                                          // waits for the user, so the coroutine runs detached.
                                          foundation::runDetached(showRelogin(scope, f.account),
                                                                  QStringLiteral("relogin"));
                                      }},
                                 &f.clock);
    // Mounted before the token is rejected, so that the listener is in place when the error code
    // changes.
    listener.mount();
    login = std::make_unique<LoginPageState>(scope, guard, loginPageActions(f.account, {}));
    // The Loader creates the sign-in page only while the router is at /login, so finding the
    // page's item proves that the router led there.
    QQuickItem* root = load(R"(
        property LoginPageState loginState: null
        Loader {
            anchors.fill: parent
            active: root.loginState !== null && AppShell.router.location === "/login"
            sourceComponent: LoginPage { state: root.loginState }
        }
    )",
                            {800, 600}, "import Norvane.Panel.Account");
    ASSERT_TRUE(root);
    // Set after loading: the property starts as null and keeps the Loader inactive until the state
    // is there.
    root->setProperty("loginState", QVariant::fromValue<QObject*>(login.get()));

    // Signed in from an earlier run; the panel rejects the token at the background check.
    f.http.panel.on(info, FakePanel::expiredToken());
    f.http.signIn();
    TaskProbe<void> quick(f.account->quickAuthCheck());
    ASSERT_TRUE(spinUntil(f.clock, [&] { return quick.done(); }));
    // The rejection is already scripted, yet the user counts as signed in. The quick check does
    // not wait for the panel's verdict; that comes with the validation after validationDelay.
    ASSERT_TRUE(f.state().authenticated);
    EXPECT_EQ(location(), "/");
    f.clock.advance(app::StartupAuthCheck::validationDelay);
    ASSERT_TRUE(waitUntil([&] { return f.state().errorCode == app::tokenExpiredCode; }));

    // The listener was given f.clock, so fake time has to pass for anything it has put off.
    f.clock.advance(1ms);
    ASSERT_TRUE(opened());
    ASSERT_TRUE(overlayItem("tipDialog"));
    click(overlayItem("tipConfirm"));
    // The clean-up and the closing of the dialog are asynchronous. They are waited for together,
    // so the test does not depend on which finishes first.
    ASSERT_TRUE(
        waitUntil([&] { return !f.state().authenticated && !f.state().errorCode && allClosed(); }));
    EXPECT_EQ(f.storedToken(), std::nullopt);
    EXPECT_EQ(location(), "/login");
    ASSERT_TRUE(waitUntil([&] { return overlayItem("page:login"); }));

    // Signing in again on the page.
    f.http.panel.on(info, FakePanel::success(f.http.panel.userRecord()));
    f.subscriptionAnswers(FakePanel::success(AccountFixture::subscription()));
    QQuickItem* page = overlayItem("page:login");
    findItem(page, QStringLiteral("email"))->setProperty("text", f.http.panel.options().email);
    findItem(page, QStringLiteral("password"))
        ->setProperty("text", f.http.panel.options().accountPassword);
    // Brings the layout up to date, as the click depends on where the button is.
    qml.polish();
    click(findItem(page, QStringLiteral("login")));
    ASSERT_TRUE(waitUntil([&] { return f.state().authenticated; }))
        << f.state().error.value_or(QString()).toStdString();
    // The token is stored together with its scheme, so the text is the prefix followed by the
    // panel's token.
    EXPECT_EQ(f.storedToken(), QStringLiteral("Bearer ") + f.http.panel.options().token);
    EXPECT_EQ(location(), "/");
    EXPECT_TRUE(waitUntil([&] { return !overlayItem("page:login"); }));
    EXPECT_EQ(dialogs.openRoutes(), 0); // one dialog for one rejection
}
