/*
 * Drives the account page and the user centre menu through real QML and checks what a tap leads
 * to: a link, a route, a dialog, a stored setting or a toast. SetUp builds the shell objects and a
 * signed-in state, open() creates the page state and loads the QML, and tap() and shown() act on
 * items by name. The action callbacks read the fixture's flags when they are called, so a test can
 * change an outcome while the page is open. Time moves only when a test advances the fake clock,
 * which makes the sign-out and the failure bar exact to check.
 */
#include "panel/account/account_page_state.h"

#include "app/state/panel_states.h"
#include "app/state/settings_providers.h"
#include "screens/settings/settings_qml_fixture.h"
#include "screens/settings/tools_page_state.h"
#include "shell/router/app_router.h"
#include "shell/router/app_shell.h"
#include "shell/router/page_registry.h"
#include "shell/toast/global_toast.h"
#include "support/print_qt.h"
#include "support/quiet_guard.h"

#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>

using namespace norvane;
using namespace norvane::test;
using namespace std::chrono_literals;
using panel::AccountPageState;
using panel::DomainUser;

namespace {

// The account page and the user centre menu as the home shell shows them, over fakes of what
// the root hands their state, with the pieces other screen folders bring registered as stubs.
class AccountPageTest : public SettingsQml {
protected:
    void SetUp() override {
        SettingsQml::SetUp();
        ASSERT_TRUE(stubs.isValid());
        await(l10n::AppTexts::load(l10n::Locale(QStringLiteral("en"))));
        // The stubs must be written before the registry is built, since it is constructed from the
        // entries that stub() collects.
        stub("ResetPasswordPage", "Item { objectName: \"passwordPage\"; property string email; "
                                  "property bool oldPasswordMode; property bool showBackToLogin: "
                                  "true }");
        stub("SubscriptionUsageCard", "Item { objectName: \"usageStub\"; implicitHeight: 80 }");
        // Without withPieces the stub files exist but are not registered, which gives a page whose
        // optional parts are absent.
        registry = std::make_unique<shell::PageRegistry>(
            nullptr, withPieces ? entries : QList<shell::PageEntry>{});
        shell::PageRegistry::setAppInstance(registry.get());
        shell::AppShell::setAppInstance(&shell);
        shell::GlobalToast::setAppInstance(&toast);
        shell.setInitializationStatus(QStringLiteral("readyAuthenticated"));
        shell.setAuthState(QStringLiteral("authenticated"));
        // Puts the shell on the destination whose location is "/account", the place that later
        // pops return to.
        shell.selectDestination(2);

        tools = std::make_unique<screens::settings::ToolsPageState>(
            scope, guard, screens::settings::SettingsPrompts{},
            screens::settings::ToolsPageState::Actions{}, clock);
        registry->setState(QStringLiteral("ToolsPage"), tools.get());
        app::PanelSignInState signIn;
        signIn.authenticated = true;
        signIn.cachedEmail = QStringLiteral("me@example.com");
        scope.set(app::xboardAuthStateProvider, signIn);

        // An empty `website` plays a configuration that cannot be read. As this is a coroutine,
        // the exception reaches whoever awaits the task.
        actions.website = [this]() -> QCoro::Task<QString> {
            if (!website)
                throw std::runtime_error("no configuration");
            co_return *website;
        };
        actions.openLink = [this](QString address) -> QCoro::Task<bool> {
            opened << address;
            co_return opens;
        };
        // Counts the call at once and then waits one second of fake time, so the sign-out stays in
        // progress until a test advances the clock. Whether it fails is decided only after that
        // wait.
        actions.logout = [this]() -> QCoro::Task<> {
            ++logouts;
            auto waiting = clock.sleep(1s);
            co_await std::move(waiting);
            if (logoutFails)
                throw std::runtime_error("storage gone");
        };
        actions.groupLink = QStringLiteral("https://group.example.com/join");
    }
    // Pointers are withdrawn before their objects go: the ToolsPage state leaves the registry
    // before `tools` is freed, and the app instances are cleared because the shell and the toast
    // die with this fixture.
    void TearDown() override {
        toast.hide();
        SettingsQml::TearDown();
        state.reset();
        registry->removeState(QStringLiteral("ToolsPage"));
        tools.reset();
        shell::GlobalToast::setAppInstance(nullptr);
        shell::AppShell::setAppInstance(nullptr);
        shell::PageRegistry::setAppInstance(nullptr);
        registry.reset();
    }

    // Writes a one-item QML file and records it as a page entry. The file is flushed when `file`
    // goes out of scope at the end.
    void stub(const char* name, const char* body) {
        const QString path = stubs.filePath(QString::fromLatin1(name) + QStringLiteral(".qml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("import QtQuick\n") + body + "\n");
        entries.append({QString::fromLatin1(name), QUrl::fromLocalFile(path)});
    }
    // Builds a fresh page state and loads the page and the menu around it. Assigning `state` frees
    // the previous one, so a test that opens again calls qml.unload() first. Returns null when the
    // QML does not load.
    QQuickItem* open() {
        state = std::make_unique<AccountPageState>(scope, guard, actions, clock);
        layout.setViewSize(600, 1200);
        // Both loaders stay inactive until `account` is set, so neither component is created with
        // a null state. Setting it back to null removes them again, which the sign-out test uses.
        QQuickItem* root =
            qml.load("import Norvane.L10n\nimport Norvane.Panel.Account\n"
                     "Item {\n id: root\n property AccountPageState account: null\n"
                     " Component.onCompleted: { Dialogs.attach(root); GlobalToast.attach(root) }\n"
                     " Loader { anchors.fill: parent; active: !!root.account;"
                     " sourceComponent: AccountPage { state: root.account } }\n"
                     " Loader { anchors.bottom: parent.bottom; active: !!root.account;"
                     " sourceComponent: UserCenterMenu { state: root.account } }\n}",
                     {600, 1200});
        if (root)
            root->setProperty("account", QVariant::fromValue<QObject*>(state.get()));
        qml.settle();
        rootItem = root;
        return root;
    }
    // A missing item ends only this helper, not the calling test; the failure is recorded and the
    // test goes on.
    void tap(const char* name) {
        QQuickItem* item = overlayItem(name);
        ASSERT_NE(item, nullptr) << name;
        click(item);
        qml.settle();
    }
    // False both for an item that does not exist and for one that is hidden.
    bool shown(const char* name) {
        QQuickItem* item = overlayItem(name);
        return item && item->isVisible();
    }
    // nullopt stores no user at all, which is different from a user whose balance is 0.
    void setUser(std::optional<qint64> cents) {
        std::optional<DomainUser> user;
        if (cents) {
            user.emplace();
            user->commissionBalanceInCents = *cents;
        }
        scope.set(panel::xboardUserInfoProvider, user);
        qml.settle();
    }
    // Waits for an entry of the menu to become visible, as the next tap needs it.
    void openMenu() {
        tap("userCenterButton");
        ASSERT_TRUE(waitUntil([&] { return shown("userCenterTheme"); }));
    }

    QTemporaryDir stubs;
    QList<shell::PageEntry> entries;
    bool withPieces = false;
    std::unique_ptr<shell::PageRegistry> registry;
    shell::AppShell shell{nullptr};
    shell::GlobalToast toast{nullptr};
    QuietGuard quiet;
    // A reference into `quiet`, which therefore has to be declared above it.
    shell::SafeRunner& guard = quiet.guard;
    foundation::FakeClock clock;
    std::unique_ptr<screens::settings::ToolsPageState> tools;
    AccountPageState::Actions actions;
    std::unique_ptr<AccountPageState> state;
    QQuickItem* rootItem = nullptr;
    std::optional<QString> website = QStringLiteral("https://panel.example.com");
    QStringList opened;
    bool opens = true;
    int logouts = 0;
    bool logoutFails = false;
};

// With the password page and the subscription card that other screen folders bring.
class RegisteredAccountPageTest : public AccountPageTest {
protected:
    // Set in the constructor because SetUp, which runs later, already reads the flag to fill the
    // registry.
    RegisteredAccountPageTest() { withPieces = true; }
};

} // namespace

TEST_F(AccountPageTest, CommissionIsShownInYuanWithTwoDecimalsRightAfterTheSign) {
    const struct {
        std::optional<qint64> cents;
        QString shown;
    } cases[] = {
        {std::nullopt, "Commission Balance:¥0.00"},
        {1234, "Commission Balance:¥12.34"},
        {5, "Commission Balance:¥0.05"},
        {0, "Commission Balance:¥0.00"},
        {100, "Commission Balance:¥1.00"},
        {-250, "Commission Balance:¥-2.50"},
    };
    ASSERT_TRUE(open());
    for (const auto& c : cases) {
        // Cents are divided by 100 and keep two decimals: 5 becomes 0.05 and -250 becomes -2.50,
        // with the minus after the currency sign. No user reads the same as a balance of 0, and -1
        // in the failure message stands for that row.
        setUser(c.cents);
        EXPECT_EQ(textOf(overlayItem("entry_invite"), "entryTrailingText"), c.shown)
            << c.cents.value_or(-1);
    }
}

TEST_F(AccountPageTest, OfficialSiteIsReadOnEachAppearanceAndGetsAScheme) {
    const struct {
        std::optional<QString> website;
        QString opens;
    } cases[] = {
        {"panel.example.com", "https://panel.example.com"},
        {"http://panel.example.com", "http://panel.example.com"},
        {"https://panel.example.com/", "https://panel.example.com/"},
        {std::nullopt, "https://www.example.com"}, // the configuration could not be read
    };
    for (const auto& c : cases) {
        website = c.website;
        opened.clear();
        ASSERT_TRUE(open());
        tap("entry_site");
        EXPECT_EQ(opened, QStringList{c.opens}) << c.website.value_or("<none>").toStdString();
        qml.unload();
    }
    // The group link comes from the actions as a finished address and is opened as it stands. An
    // opener that succeeds must leave the failure bar hidden.
    ASSERT_TRUE(open());
    opened.clear();
    tap("entry_group");
    EXPECT_EQ(opened, QStringList{"https://group.example.com/join"});
    EXPECT_FALSE(shown("linkFailedBar"));
}

TEST_F(AccountPageTest, ALinkThatDoesNotOpenShowsTheFailureForFourSeconds) {
    ASSERT_TRUE(open());
    opens = false;
    tap("entry_group");
    EXPECT_TRUE(shown("linkFailedBar"));
    EXPECT_EQ(textOf(overlayItem("linkFailedBar"), "linkFailedText"), "Failed to open link");
    // Stops at 3.9 s and then at exactly 4.0 s, so the bar must be there just before the limit and
    // gone on it.
    clock.advance(3900ms);
    qml.settle();
    EXPECT_TRUE(shown("linkFailedBar"));
    clock.advance(100ms);
    qml.settle();
    EXPECT_FALSE(shown("linkFailedBar"));

    // An opener that fails outright shows the same, and a second failure starts the 4 s again.
    actions.openLink = [](QString) -> QCoro::Task<bool> {
        throw std::runtime_error("no handler");
        // Never reached, but a co_return is what makes the lambda a coroutine. Without it the
        // exception would leave the call itself instead of arriving through the task.
        co_return true;
    };
    qml.unload();
    ASSERT_TRUE(open());
    tap("entry_site");
    // The second failure comes at 3 s and the check at 6 s. A timer left from the first would have
    // hidden the bar at 4 s; the restarted one runs until 7 s.
    clock.advance(3s);
    tap("entry_site");
    clock.advance(3s);
    qml.settle();
    EXPECT_TRUE(shown("linkFailedBar"));
}

TEST_F(RegisteredAccountPageTest, EntriesLeadToTheirPagesInTheirOrder) {
    ASSERT_TRUE(open());
    const struct {
        const char* entry;
        const char* path;
    } cases[] = {
        {"entry_orders", "/order/history"},
        {"entry_traffic", "/traffic/log"},
        {"entry_invite", "/invite"},
        {"entry_support", "/support"},
    };
    for (const auto& c : cases) {
        tap(c.entry);
        EXPECT_EQ(shell.router()->location(), QString::fromLatin1(c.path));
        // Each page is popped so that the next entry is tapped on the account page again; the
        // assertion stops the test if that did not happen.
        shell.router()->pop();
        ASSERT_EQ(shell.router()->location(), "/account");
    }
    // The subscription card first, then the sections; the software settings hold the tools
    // entry over the core restart.
    ASSERT_TRUE(shown("usageStub"));
    const char* order[] = {"usageCard", "servicesSection", "softwareSection", "managementSection"};
    // y() is relative to an item's parent, so the comparison holds for sections that share one
    // parent.
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(overlayItem(order[i - 1])->y(), overlayItem(order[i])->y()) << order[i];
    QQuickItem* software = overlayItem("softwareSection");
    // Searching inside the section also shows that both entries belong to it, not just that they
    // exist somewhere.
    QQuickItem* toolsEntry = findItem(software, "toolSettingsEntry");
    QQuickItem* restart = findItem(software, "restartCoreEntry");
    ASSERT_TRUE(toolsEntry && restart);
    EXPECT_LT(toolsEntry->y(), restart->y());
    tap("restartCoreEntry");
    EXPECT_TRUE(waitUntil([&] { return shown("restartCoreSheet"); }));
}

TEST_F(AccountPageTest, WithoutARegisteredCardThePageStartsWithItsSections) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(shown("usageCard"));
    EXPECT_TRUE(shown("servicesSection"));
    // Nor is there a password page to open: the choice closes and nothing else opens.
    tap("entry_password");
    ASSERT_TRUE(waitUntil([&] { return shown("changeViaOld"); }));
    tap("changeViaOld");
    // No password page is registered in this fixture, so the choice must leave nothing open behind
    // it.
    EXPECT_TRUE(allClosed());
}

TEST_F(RegisteredAccountPageTest, BothPasswordChangesOpenThePasswordPageForTheSignedInEmail) {
    for (const char* mode : {"oldPassword", "email"}) {
        ASSERT_TRUE(open());
        tap("entry_password");
        ASSERT_TRUE(waitUntil([&] { return shown("changeMethodSheet"); }));
        tap(std::string_view(mode) == "email" ? "changeViaEmail" : "changeViaOld");
        ASSERT_TRUE(waitUntil([&] { return shown("passwordPage"); })) << mode;
        EXPECT_TRUE(waitUntil([&] { return !shown("changeMethodSheet"); }));
        QQuickItem* password = overlayItem("passwordPage");
        // The stub starts with oldPasswordMode false and showBackToLogin true, so the true
        // expected here for the old password and the false expected below must have been set by
        // the page. The email is the cached one from the sign-in state in SetUp.
        EXPECT_EQ(password->property("oldPasswordMode").toBool(),
                  std::string_view(mode) == "oldPassword");
        EXPECT_EQ(password->property("email").toString(), "me@example.com");
        EXPECT_FALSE(password->property("showBackToLogin").toBool());
        // Closes whatever is still open, one layer at a time, until dismissTop() reports nothing
        // left. The next mode needs to start with no dialog up.
        while (dialogs.dismissTop())
            qml.settle();
        ASSERT_TRUE(allClosed());
        qml.unload();
    }
}

TEST_F(AccountPageTest, SignOutAsksShowsTheSpinnerAndTellsTheOutcome) {
    const struct {
        bool fromMenu;
        bool confirm;
        bool fails;
        QString toast;
    } cases[] = {
        {false, true, false, "Successfully logged out"},
        {false, true, true, "❌ Logout failed"},
        {true, true, false, "Successfully logged out"},
        {true, false, false, ""},
    };
    ASSERT_TRUE(open());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.fromMenu << " fails " << c.fails);
        logoutFails = c.fails;
        logouts = 0;
        // Clears the toast of the previous row, which would otherwise satisfy or spoil the checks
        // below.
        toast.hide();
        if (c.fromMenu) {
            openMenu();
            tap("userCenterLogout");
        } else {
            tap("entry_logout");
        }
        ASSERT_TRUE(waitUntil([&] { return shown("logoutConfirmSheet"); }));
        tap(c.confirm ? "logoutConfirm" : "logoutCancel");
        ASSERT_TRUE(waitUntil([&] { return !shown("logoutConfirmSheet"); }));
        // Cancelling must not reach the logout action, show a spinner or tell anything.
        if (!c.confirm) {
            EXPECT_TRUE(allClosed());
            EXPECT_EQ(logouts, 0);
            EXPECT_FALSE(toast.showing());
            continue;
        }
        EXPECT_EQ(logouts, 1);
        ASSERT_TRUE(waitUntil([&] { return shown("logoutProgress"); }));
        // The spinner cannot be dismissed while the sign-out runs.
        EXPECT_TRUE(dialogs.dismissTop());
        // dismissTop() returned true although the spinner is still up, so its result means that
        // the request was handled, not that something closed.
        EXPECT_TRUE(shown("logoutProgress"));
        EXPECT_FALSE(toast.showing());
        // Matches the one-second sleep in the fake logout. Only now does the action finish or
        // throw, and only then may the spinner go and the toast appear.
        clock.advance(1s);
        EXPECT_TRUE(allClosed());
        EXPECT_EQ(toast.text(), c.toast);
    }
    // A page gone before the sign-out ends tells nothing, and leaves no spinner over what
    // replaced it.
    toast.hide();
    tap("entry_logout");
    ASSERT_TRUE(waitUntil([&] { return shown("logoutConfirmSheet"); }));
    tap("logoutConfirm");
    ASSERT_TRUE(waitUntil([&] { return shown("logoutProgress"); }));
    // Clearing the property makes the loaders drop the page while the logout still waits on the
    // clock. The state object itself lives on in `state`, so the sign-out can run to its end
    // without a page.
    rootItem->setProperty("account", QVariant::fromValue(static_cast<AccountPageState*>(nullptr)));
    qml.settle();
    ASSERT_TRUE(waitUntil([&] { return !overlayItem("page:account"); }));
    // Lets the pending sign-out finish after the page is gone; neither a toast nor a spinner may
    // come of it.
    clock.advance(1s);
    EXPECT_TRUE(allClosed());
    EXPECT_FALSE(toast.showing());
}

TEST_F(AccountPageTest, ThemeDialogStoresTheChosenModeAndKeepsTheRest) {
    using foundation::AppThemeMode;
    // A choice is the number of the mode as used in the item names: 0 is system, 1 light and 2
    // dark. The last row leaves dark stored, and the check at the end of the test depends on that.
    const struct {
        AppThemeMode before;
        QVariant choice; // null: the cancel button
        AppThemeMode stored;
    } cases[] = {
        {AppThemeMode::light, 2, AppThemeMode::dark},
        {AppThemeMode::light, 1, AppThemeMode::light}, // the one already chosen closes too
        {AppThemeMode::light, 0, AppThemeMode::system},
        {AppThemeMode::dark, QVariant(), AppThemeMode::dark},
    };
    ASSERT_TRUE(open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice.toString().toStdString());
        // pureBlack is switched on before each choice, so a dialog that stored a new ThemeProps
        // instead of changing the mode alone would lose it.
        scope.update(app::themeSettingProvider, [&](foundation::ThemeProps props) {
            props.themeMode = c.before;
            props.pureBlack = true;
            return props;
        });
        openMenu();
        tap("userCenterTheme");
        ASSERT_TRUE(waitUntil([&] { return shown("themeModeDialog"); }));
        // The dot must sit on the mode in force when the dialog opens; for light that is
        // "themeChoice_1".
        const QString selected = QStringLiteral("themeChoice_") + QString::number(int(c.before));
        EXPECT_TRUE(findItem(overlayItem(selected.toLatin1().constData()), "listItemRadioDot")
                        ->isVisible());
        if (c.choice.isNull())
            tap("themeCancel");
        else
            tap(("themeChoice_" + c.choice.toString().toStdString()).c_str());
        EXPECT_TRUE(allClosed());
        EXPECT_EQ(scope.read(app::themeSettingProvider).themeMode, c.stored);
        EXPECT_TRUE(scope.read(app::themeSettingProvider).pureBlack);
    }
    // A choice without a value leaves the mode and the dialog as they are.
    openMenu();
    tap("userCenterTheme");
    ASSERT_TRUE(waitUntil([&] { return shown("themeModeDialog"); }));
    // An invalid QVariant arrives in QML as undefined. Calling the function directly is needed
    // because the listed choices carry a value.
    QMetaObject::invokeMethod(overlayItem("themeModeDialog"), "choose",
                              Q_ARG(QVariant, QVariant()));
    qml.settle();
    EXPECT_TRUE(shown("themeModeDialog"));
    // Dark is what the last row of the table left stored, so an unchanged mode shows as dark here.
    EXPECT_EQ(scope.read(app::themeSettingProvider).themeMode, AppThemeMode::dark);
}
