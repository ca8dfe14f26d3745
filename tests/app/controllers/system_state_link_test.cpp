#include "app/controllers/system_state_link.h"
#include "app/state/app_state_providers.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "foundation/async/clock.h"
#include "foundation/util/text_form.h"
#include "support/print_qt.h"
#include "support/task_driver.h"
#include "system/ip_lookup_routing.h"

using namespace norvane;
using namespace norvane::app;
using foundation::FakeClock;
using system::Mode;
using system::TrayOperations;

namespace {

core::Profile profile(const char* id, const char* group) {
    core::Profile p;
    p.id = QString::fromLatin1(id);
    p.currentGroupName = QString::fromLatin1(group);
    return p;
}

// The tray's operations over real containers; the controller calls are recorded.
class SystemStateLinkTest : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        core::Config config;
        config.profiles = {profile("1", "Auto"), profile("2", "Pick")};
        config.currentProfileId = QStringLiteral("2");
        config.windowProps = {.width = 850, .height = 800, .top = 10, .left = 20};
        globalState().setConfig(config);
    }

    SystemControllerCalls calls() {
        return {
            .updateStatus = [this](bool start) -> QCoro::Task<> {
                log << QStringLiteral("updateStatus %1").arg(start);
                co_return;
            },
            .changeProxy = [this](QString group, QString proxy) -> QCoro::Task<> {
                log << QStringLiteral("changeProxy %1/%2").arg(group, proxy);
                co_return;
            },
            .closeApp = [this]() -> QCoro::Task<> {
                log << QStringLiteral("closeApp");
                co_return;
            },
            .savePreferences = [this]() -> QCoro::Task<> {
                log << QStringLiteral("save");
                co_return;
            },
        };
    }

    core::Profile stored(const char* id) {
        for (const auto& p : *scope.read(profilesProvider))
            if (p.id == QString::fromLatin1(id))
                return p;
        ADD_FAILURE() << "no profile " << id;
        return {};
    }

    FakeClock clock;
    foundation::Clock::Override useClock{clock};
    foundation::Debouncer debouncer{&clock};
    QStringList log;
    std::shared_ptr<SystemStateLink> link =
        std::make_shared<SystemStateLink>(scope, debouncer, calls());
    TrayOperations ops{link, nullptr};
};

TEST_F(SystemStateLinkTest, GlobalFromTheMenuMakesGlobalTheCurrentGroupOfTheCurrentProfile) {
    test::await(ops.changeMode(Mode::global));
    EXPECT_EQ(scope.read(patchTolvekConfigProvider).mode, Mode::global);
    EXPECT_EQ(heldConfig().patchTolvekConfig.mode, Mode::global);
    EXPECT_EQ(stored("2").currentGroupName, QStringLiteral("GLOBAL"));
    EXPECT_EQ(stored("1").currentGroupName, QStringLiteral("Auto"));
    EXPECT_EQ(heldConfig().profiles.size(), 2);

    // The IP check follows once the 600 ms of quiet have passed.
    EXPECT_EQ(scope.read(checkIpNumProvider), 0);
    clock.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(scope.read(checkIpNumProvider), 1);

    // The mode hot key moves on to direct and leaves the group.
    test::await(ops.cycleMode());
    EXPECT_EQ(scope.read(patchTolvekConfigProvider).mode, Mode::direct);
    EXPECT_EQ(stored("2").currentGroupName, QStringLiteral("GLOBAL"));
}

TEST_F(SystemStateLinkTest, TogglesNegateTheirOwnSettingOnly) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(TrayOperations&)> op;
        std::function<bool(const core::Config&)> field;
    };
    const Case cases[] = {
        {"TUN", [](TrayOperations& o) { return o.toggleTun(); },
         [](const core::Config& c) { return c.patchTolvekConfig.tun.enable; }},
        {"system proxy", [](TrayOperations& o) { return o.toggleSystemProxy(); },
         [](const core::Config& c) { return c.networkProps.systemProxy; }},
        {"launch at login", [](TrayOperations& o) { return o.toggleAutoLaunch(); },
         [](const core::Config& c) { return c.appSetting.autoLaunch; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::Config before = heldConfig();
        test::await(c.op(ops));
        EXPECT_EQ(c.field(heldConfig()), !c.field(before));
        for (const auto& other : cases) {
            if (&other != &c) {
                EXPECT_EQ(other.field(heldConfig()), other.field(before)) << other.name;
            }
        }
        test::await(c.op(ops));
        EXPECT_EQ(heldConfig(), before);
    }
}

TEST_F(SystemStateLinkTest, AProxyChoiceIsStoredInTheCurrentProfileThenSentToTheCore) {
    test::await(ops.selectProxy(QStringLiteral("Pick"), QStringLiteral("HK")));
    EXPECT_EQ(foundation::toText(stored("2").selectedMap), QStringLiteral("{Pick: HK}"));
    EXPECT_TRUE(stored("1").selectedMap.isEmpty());
    EXPECT_EQ(log, QStringList{"changeProxy Pick/HK"});

    scope.set(currentProfileIdProvider, std::optional<QString>(QStringLiteral("gone")));
    const auto before = scope.read(profilesProvider);
    test::await(ops.selectProxy(QStringLiteral("Pick"), QStringLiteral("JP")));
    EXPECT_EQ(scope.read(profilesProvider), before);
    EXPECT_EQ(log.last(), QStringLiteral("changeProxy Pick/JP"));
}

TEST_F(SystemStateLinkTest, StartFollowsTheRunTime) {
    test::await(ops.toggleStart());
    scope.set(runTimeProvider, std::optional<qint64>(1000));
    test::await(ops.toggleStart());
    EXPECT_EQ(log, (QStringList{"updateStatus 1", "updateStatus 0"}));
}

TEST_F(SystemStateLinkTest, WindowMovesAndResizesKeepTheOtherFields) {
    link->recordWindowSize(900, 700);
    EXPECT_EQ(heldConfig().windowProps,
              (foundation::WindowProps{.width = 900, .height = 700, .top = 10, .left = 20}));
    link->recordWindowPosition(30, 40);
    EXPECT_EQ(heldConfig().windowProps,
              (foundation::WindowProps{.width = 900, .height = 700, .top = 30, .left = 40}));

    EXPECT_FALSE(link->backBlock());
    scope.set(backBlockProvider, true);
    EXPECT_TRUE(link->backBlock());
    EXPECT_TRUE(link->minimizeOnExit());
    scope.update(appSettingProvider, [](foundation::AppSettingProps p) {
        p.minimizeOnExit = false;
        return p;
    });
    EXPECT_FALSE(link->minimizeOnExit());
}

TEST_F(SystemStateLinkTest, TheIpLookupRoutesByTheRunTimeAndThePatch) {
    const QUrl url(QStringLiteral("https://ipinfo.example/json"));
    EXPECT_EQ(system::proxyDirectiveFor(url, *link), QStringLiteral("DIRECT"));
    scope.set(runTimeProvider, std::optional<qint64>(1));
    scope.update(patchTolvekConfigProvider, [](core::TolvekConfig patch) {
        patch.mixedPort = 7999;
        patch.globalUa = QStringLiteral("mine/1");
        return patch;
    });
    EXPECT_EQ(system::proxyDirectiveFor(url, *link), QStringLiteral("PROXY localhost:7999"));
    EXPECT_EQ(system::ipLookupUserAgent(*link), QStringLiteral("mine/1"));
}

TEST_F(SystemStateLinkTest, HotKeyBindingsFollowTheStoredList) {
    using foundation::HotAction;
    using foundation::HotKeyAction;
    const auto feed = link->hotKeyBindings();
    EXPECT_TRUE(feed.current().isEmpty());

    QList<std::pair<qsizetype, qsizetype>> heard;
    auto unsubscribe =
        feed.subscribe([&](const QList<HotKeyAction>& previous, const QList<HotKeyAction>& next) {
            heard.append({previous.size(), next.size()});
        });
    HotKeyAction start;
    start.action = HotAction::start;
    start.key = 4;
    scope.set(hotKeyActionsProvider,
              SharedList<HotKeyAction>(
                  std::make_shared<const QList<HotKeyAction>>(QList<HotKeyAction>{start})));
    EXPECT_EQ(feed.current(), QList<HotKeyAction>{start});
    unsubscribe();
    scope.set(hotKeyActionsProvider,
              SharedList<HotKeyAction>(std::make_shared<const QList<HotKeyAction>>()));
    EXPECT_EQ(heard, (QList<std::pair<qsizetype, qsizetype>>{{0, 1}}));
}

} // namespace
