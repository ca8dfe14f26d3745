/*
 * Runs the shell's facades and window actions against the app's state containers. A write through
 * a facade has to reach both the container and the held state, and a container change has to show
 * at the facade's next read. A binding is built on a scope, or built bare and given the scope
 * later through follow(). The window actions run against a recording double, whose call list shows
 * which way out was taken.
 */
#include "app/shell_binding.h"
#include "app/state/app_state_providers.h"
#include "app/state/settings_providers.h"
#include "state/state_fixture.h"

using namespace norvane;
using namespace norvane::app;

namespace {
using ShellBindingTest = norvane::test::StateTest;
}

TEST_F(ShellBindingTest, FacadesReadAndWriteTheAppsContainers) {
    ShellBinding binding(scope);

    // The frame's write goes through the container into the held state.
    binding.layout().setViewSize(500, 700);
    EXPECT_EQ(scope.read(viewSizeProvider), (ViewSize{500, 700}));
    EXPECT_EQ(held().viewSize, (ViewSize{500, 700}));
    EXPECT_TRUE(binding.layout().isMobileView());
    // The other direction: the container changes behind the facade, and width 1000 must undo the
    // mobile mode that 500 gave.
    scope.set(viewSizeProvider, ViewSize{1000, 700});
    EXPECT_EQ(binding.layout().viewModeName(), QStringLiteral("desktop"));

    scope.set(runTimeProvider, std::optional<qint64>(1200));
    EXPECT_TRUE(binding.runtime().isStart());
    EXPECT_EQ(binding.runtime().runTime(), std::optional<qint64>(1200));
    scope.set(systemBrightnessProvider, Brightness::dark);
    EXPECT_TRUE(binding.runtime().systemDark());

    EXPECT_EQ(binding.root().osMajorVersion(), 14);
}

TEST_F(ShellBindingTest, ThemeAndRootFollowTheStoredSettings) {
    ShellBinding binding(scope);
    EXPECT_FALSE(binding.theme().darkTheme());
    EXPECT_EQ(binding.root().locale(), QString());

    // The lambda edits its own copy and returns it, so both fields arrive as one change.
    scope.update(themeSettingProvider, [](foundation::ThemeProps theme) {
        theme.themeMode = foundation::AppThemeMode::dark;
        theme.pureBlack = true;
        return theme;
    });
    EXPECT_TRUE(binding.theme().darkTheme());
    EXPECT_EQ(binding.theme().surface(), QColor(Qt::black));

    scope.update(appSettingProvider, [](foundation::AppSettingProps settings) {
        settings.locale = QStringLiteral("ja");
        settings.openLogs = true;
        return settings;
    });
    EXPECT_EQ(binding.root().locale(), QStringLiteral("ja"));
    const auto& items = binding.layout().navigationItemsState().value;
    // An assertion that ends the test, because last() must not be called on an empty list.
    ASSERT_FALSE(items.isEmpty());
    EXPECT_FALSE(items.last().modes.isEmpty()); // the log entry is offered
}

namespace {
// QCoro tasks start running when called and these never suspend, so a call is in the list before
// the caller gets its task back. The test can therefore compare calls without an event loop.
class RecordingWindowActions final : public system::WindowActions {
public:
    bool minimise = false;
    QStringList calls;
    bool backBlock() const override { return false; }
    bool minimizeOnExit() const override { return minimise; }
    QCoro::Task<> closeApp() override {
        calls << QStringLiteral("closeApp");
        co_return;
    }
    QCoro::Task<> savePreferences() override {
        calls << QStringLiteral("save");
        co_return;
    }
    void recordWindowSize(double, double) override {}
    void recordWindowPosition(double, double) override {}
};
} // namespace

TEST(WindowShellActions, LeavingAlwaysQuitsThroughTheCloseCoordinator) {
    struct Case {
        bool minimiseOnExit;
        bool tray;
        QStringList closeKey; // what Command+W does
    };
    const Case cases[] = {
        {false, true, {QStringLiteral("closeApp")}},
        {true, true, {QStringLiteral("save")}},
        {true, false, {QStringLiteral("closeApp")}}, // no tray could show a hidden window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimiseOnExit << ' ' << c.tray);
        auto window = std::make_shared<RecordingWindowActions>();
        window->minimise = c.minimiseOnExit;
        // The callback refers to the loop's case, which is fine because actions is destroyed at
        // the end of the same pass.
        WindowShellActions actions(window, nullptr, [&c] { return c.tray; });
        actions.handleWindowClose();
        EXPECT_EQ(window->calls, c.closeKey);
        // Without this the {true, true} case would compare save followed by closeApp, and the
        // check on leaveApp() would fail.
        window->calls.clear();
        actions.leaveApp(); // whatever minimise-on-exit says
        EXPECT_EQ(window->calls, QStringList{QStringLiteral("closeApp")});
    }
}

TEST_F(ShellBindingTest, FacadesInstalledBeforeTheGlobalStateMoveOverToTheContainersOnFollow) {
    ShellBinding binding;
    // create() must hand out the root of the binding that already exists, not a second object.
    EXPECT_EQ(shell::AppShell::create(nullptr, nullptr), &binding.root());
    // The container has a run time now, but the binding has no scope yet, so isStart() stays false
    // until follow().
    scope.set(runTimeProvider, std::optional<qint64>(1200));
    EXPECT_FALSE(binding.runtime().isStart());

    binding.follow(scope);
    // Bindings evaluated before the move read the containers from now on.
    EXPECT_TRUE(binding.runtime().isStart());
    EXPECT_EQ(binding.root().osMajorVersion(), 14);
    // Writes have to move over as well as reads.
    binding.layout().setViewSize(500, 700);
    EXPECT_EQ(held().viewSize, (ViewSize{500, 700}));
}

// The dialogs read the app's loading flag (the page frame's progress bar follows it).
TEST_F(ShellBindingTest, DialogsReadTheAppsLoadingFlag) {
    ShellBinding binding(scope);
    EXPECT_FALSE(binding.dialogs().loading());
    scope.set(loadingProvider, true);
    EXPECT_TRUE(binding.dialogs().loading());
    scope.set(loadingProvider, false);
    EXPECT_FALSE(binding.dialogs().loading());
}
