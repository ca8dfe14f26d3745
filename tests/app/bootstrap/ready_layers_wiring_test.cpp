/*
 * Mounts one ready layer at a time, hot-key, tray or connectivity, over real state containers and
 * a state link, with controllable system sources or fakes at the far end. Each test changes a
 * provider or raises a system event and then looks for the effect in the fake or in another
 * provider. Effects arrive asynchronously, so a positive check polls with waitUntil, while a check
 * that nothing happened runs the event loop once and compares counts. Unmounting ends every test,
 * and what must stop or go away with the layer is checked after it.
 */
#include "app/bootstrap/app_close_coordinator.h"
#include "app/root/ready_layer_factories.h"
#include "app/state/app_state_providers.h"
#include "app/state/settings_providers.h"
#include "app/state/state_fixture.h"
#include "app/state/watched_providers.h"
#include "support/task_driver.h"
#include "system/hid_usage.h"
#include "system/tray_facility.h"
#include "system/tray_menu.h"

using namespace norvane;
using namespace norvane::app;
using foundation::HotAction;
using foundation::HotKeyAction;
using foundation::KeyboardModifier;

namespace {

// Holds what is registered now, not a history: unregisterAll() empties the list, so its size is
// the number of live bindings.
class CountingHotkeys final : public system::GlobalHotkeys {
public:
    QList<std::pair<system::HotKeyRegistration, Handler>> registered;

    bool isAvailable() const override { return true; }
    QCoro::Task<> unregisterAll() override {
        registered.clear();
        co_return;
    }
    // The handler is kept beside its registration so that a test can play a key press by calling
    // it.
    QCoro::Task<> registerHotKey(system::HotKeyRegistration r, Handler h) override {
        registered << std::pair{r, h};
        co_return;
    }
};

// Keeps the menus it is given.
class KeptMenuTray final : public system::TrayFacility {
public:
    QList<QList<system::TrayMenuItem>> menus;

    QCoro::Task<> setIcon(QImage, bool) override { co_return; }
    QCoro::Task<> setToolTip(QString) override { co_return; }
    QCoro::Task<> setContextMenu(QList<system::TrayMenuItem> items) override {
        menus << items;
        co_return;
    }
    QCoro::Task<> popUpContextMenu() override { co_return; }
};

// Whether some item of the menu, at any depth, is checked and has this label.
bool checkedItem(const QList<system::TrayMenuItem>& items, const QString& label) {
    for (const auto& item : items)
        if ((item.checked && item.label == label) || checkedItem(item.items, label))
            return true;
    return false;
}

HotKeyAction binding(HotAction action, quint32 key) {
    HotKeyAction b;
    b.action = action;
    b.key = key;
    b.modifiers = foundation::OrderedSet<KeyboardModifier>({KeyboardModifier::alt});
    return b;
}

// The ready app's hot-key and tray layers over the app's containers and state link.
class ReadyLayersWiringTest : public test::StateTest {
protected:
    // Each call wraps a fresh list and replaces the whole set, so store({}) means that no bindings
    // are left.
    void store(QList<HotKeyAction> bindings) {
        scope.set(hotKeyActionsProvider,
                  SharedList<HotKeyAction>(std::make_shared<const QList<HotKeyAction>>(bindings)));
    }

    SystemControllerCalls calls() {
        // The close coordinator is looked up only when close is called, so this fixture need not
        // install one. Start and stop requests are the one call replaced: they end up in
        // statusRequests.
        SystemControllerCalls c =
            systemControllerCalls([] { return AppCloseCoordinator::instance().close(); }, {}, {});
        c.updateStatus = [this](bool start) -> QCoro::Task<> {
            statusRequests << start;
            co_return;
        };
        return c;
    }

    QList<bool> statusRequests;
    // The order of these members matters: the debouncer takes the clock's address, and the link's
    // initialiser uses the debouncer and calls(). Being last, layers is destroyed first, while the
    // link and the facility still exist.
    foundation::FakeClock clock;
    foundation::Clock::Override useClock{clock};
    foundation::Debouncer debouncer{&clock};
    std::shared_ptr<CountingHotkeys> facility = std::make_shared<CountingHotkeys>();
    std::shared_ptr<SystemStateLink> link =
        std::make_shared<SystemStateLink>(scope, debouncer, calls());
    shell::ReadyLayers layers;
};

} // namespace

TEST_F(ReadyLayersWiringTest, TheStoredBindingsStayRegisteredWhileTheReadyAppLivesAndAPressActs) {
    store({binding(HotAction::start, system::hid::keyA)});
    // The layer gets a factory, not the facility itself; handing out the shared fake lets the test
    // see what the layer registers.
    layers.set(shell::ReadyLayer::hotkey, hotkeyLayer(link, nullptr, [this] {
                   return std::static_pointer_cast<system::GlobalHotkeys>(facility);
               }));
    layers.mount();
    ASSERT_TRUE(test::waitUntil([&] { return facility->registered.size() == 1; }));

    // The pair's second part is the handler and its first the registration, so this is the key
    // press as the system would report it.
    facility->registered.first().second(facility->registered.first().first);
    ASSERT_TRUE(test::waitUntil([&] { return !statusRequests.isEmpty(); }));
    EXPECT_EQ(statusRequests, QList<bool>{true}); // stopped, so the press starts

    // The fake only appends, so 2 is reached whether the layer clears the list and registers both
    // or adds just the second binding.
    store({binding(HotAction::start, system::hid::keyA),
           binding(HotAction::view, system::hid::keyF)});
    EXPECT_TRUE(test::waitUntil([&] { return facility->registered.size() == 2; }));

    // Once the ready app has gone, a stored change no longer reaches the system.
    layers.unmount();
    // A layer still listening would take the count from 2 to 0. That it stays at 2 also shows that
    // unmounting leaves the fake's registrations as they were.
    store({});
    QCoreApplication::processEvents();
    EXPECT_EQ(facility->registered.size(), 2);
}

TEST_F(ReadyLayersWiringTest, TheTrayMenuIsBuiltOnMountAndRebuiltWhenTheStateChanges) {
    // The tray service receives this local's address, while layers belongs to the fixture and
    // outlives the test body.
    KeptMenuTray facility;
    layers.set(shell::ReadyLayer::tray,
               trayLayer(scope, link, nullptr,
                         [&facility](std::shared_ptr<system::TrayActions> actions,
                                     QPointer<system::WindowService> window) {
                             return std::make_unique<system::TrayService>(
                                 &facility, std::move(actions), window);
                         }));
    layers.mount();
    ASSERT_TRUE(test::waitUntil([&] { return facility.menus.size() == 1; }));
    // One list is appended for each menu set, so the count is the number of builds: 1 after
    // mounting, 2 after the change below.
    const int built = int(facility.menus.size());

    scope.set(runTimeProvider, std::optional<qint64>(1000));
    ASSERT_TRUE(test::waitUntil([&] { return facility.menus.size() == built + 1; }));
    EXPECT_TRUE(scope.read(trayStateProvider).isStart);

    layers.unmount();
    // An empty run time differs from the 1000 set before, so a mounted tray would have a reason to
    // build a third menu.
    scope.set(runTimeProvider, std::optional<qint64>());
    QCoreApplication::processEvents();
    EXPECT_EQ(facility.menus.size(), built + 1);
}

TEST_F(ReadyLayersWiringTest, AConnectivityChangeChecksThePublicIpAgainWhileTheReadyAppLives) {
    // A QPointer turns null when its object is destroyed, so the test can follow the source
    // without owning it.
    QPointer<system::ConnectivitySource> source;
    layers.set(shell::ReadyLayer::connectivity, connectivityLayer(scope, link, {}, [&source] {
                   auto made = std::make_unique<system::ConnectivitySource>();
                   source = made.get();
                   return made;
               }));
    layers.mount();
    // Checked without a wait: mounting calls the factory before it returns.
    ASSERT_TRUE(source);
    const int before = scope.read(checkIpNumProvider);

    Q_EMIT source->reported({system::ConnectionKind::wifi});
    // The debouncer runs on the fake clock, which stands still unless advanced. Each poll
    // therefore adds a second, until the delayed check has raised the number by one.
    ASSERT_TRUE(test::waitUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return scope.read(checkIpNumProvider) == before + 1;
    }));

    layers.unmount();
    EXPECT_FALSE(source); // the source goes with the layer
}
