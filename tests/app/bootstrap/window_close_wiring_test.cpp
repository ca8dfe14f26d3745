#include "app/bootstrap/app_close_coordinator.h"
#include "app/controllers/system_state_link.h"
#include "app/root/ready_layer_factories.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "foundation/errors/app_error.h"
#include "foundation/errors/unhandled.h"
#include "support/task_driver.h"
#include "system/quick_window_host.h"
#include "system/window_event_handler.h"
#include "system/window_service.h"

#include <QCoreApplication>
#include <QQuickWindow>

using namespace norvane;
using namespace norvane::app;

namespace {

// The window's close button as the app wires it: the host's close request reaches the state
// link with the app's controller calls, and from there the installed close coordinator.
class WindowCloseWiringTest : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        AppCloseCoordinator::install(std::make_shared<AppCloseCoordinator>(QList<CloseStep>{
            {QStringLiteral("record"), false, std::chrono::seconds(5), [this]() -> QCoro::Task<> {
                 ++shutdowns;
                 co_return;
             }}}));
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(test::waitUntil([&] { return window.isExposed(); }));
        test::await(service.setUpWhenReady(false));
    }
    void TearDown() override { AppCloseCoordinator::install(nullptr); }

    void setMinimizeOnExit(bool on) {
        scope.update(appSettingProvider, [on](foundation::AppSettingProps props) {
            props.minimizeOnExit = on;
            return props;
        });
    }

    // The app's calls, but for the save, which would reach this machine's stored settings.
    SystemControllerCalls callsSavingNothing() {
        SystemControllerCalls calls =
            systemControllerCalls([] { return AppCloseCoordinator::instance().close(); }, {}, {});
        calls.savePreferences = [this]() -> QCoro::Task<> {
            ++saves;
            co_return;
        };
        return calls;
    }

    int shutdowns = 0;
    int saves = 0;
    QQuickWindow window;
    system::QuickWindowHost host{&window};
    system::WindowService service{&host};
    foundation::Debouncer debouncer;
    std::shared_ptr<SystemStateLink> link =
        std::make_shared<SystemStateLink>(scope, debouncer, callsSavingNothing());
    system::WindowEventHandler handler{&service, link, &debouncer, [] { return true; }};
};

} // namespace

TEST_F(WindowCloseWiringTest, TheCloseButtonRunsTheShutdownOrHidesUnderMinimiseOnExit) {
    struct Case {
        const char* name;
        bool minimizeOnExit;
        int shutdowns;
        int saves;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"saves, hides the window and keeps running", true, 0, 1, false},
        {"quits through the close coordinator", false, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::await(service.show());
        setMinimizeOnExit(c.minimizeOnExit);

        window.close();
        ASSERT_TRUE(test::waitUntil(
            [&] { return shutdowns == c.shutdowns && window.isVisible() == c.visibleAfter; }));
        EXPECT_EQ(saves, c.saves);
        EXPECT_TRUE(AppCloseCoordinator::instance().isClosing() == (c.shutdowns > 0));
    }
}

// A start that failed before the configuration was loaded still has a window: its geometry
// events change nothing and raise nothing until the configuration is there.
TEST_F(WindowCloseWiringTest, GeometryBeforeTheConfigurationIsLoadedIsIgnored) {
    QStringList errors;
    const auto previous =
        foundation::setUnhandledErrorHandler([&errors](std::exception_ptr error, const QString&) {
            errors << foundation::describeError(error);
        });
    // A scope of its own: the fixture's took the window's first size while it was shown.
    foundation::ContainerScope early;
    auto earlyLink = std::make_shared<SystemStateLink>(early, debouncer, callsSavingNothing());
    system::WindowEventHandler earlyHandler{&service, earlyLink, &debouncer, [] { return true; }};
    globalState().forgetConfig();
    Q_EMIT host.resized();
    Q_EMIT host.moved();
    QCoreApplication::processEvents();
    EXPECT_FALSE(globalState().hasConfig());

    globalState().setConfig(core::Config{});
    Q_EMIT host.resized();
    QCoreApplication::processEvents();
    foundation::setUnhandledErrorHandler(previous);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u"; ").toStdString();
    EXPECT_EQ(heldConfig().windowProps.width, window.geometry().width());
}
