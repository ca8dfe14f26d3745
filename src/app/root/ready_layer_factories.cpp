/*
 * Makes the closures that build a manager when the ready app appears, and the holders that keep
 * each manager together with what it listens to. Each factory returns a shared pointer, and
 * dropping the last reference to it releases the layer. The tray and the hot keys both run their
 * operations through TrayOperations over the shared state link, while the connectivity actions use
 * that link directly and write the local address to the scope. The scope is captured by reference,
 * so it has to outlive the factories that take it.
 */
#include "app/root/ready_layer_factories.h"

#include "app/controllers/app_controller.h"
#include "app/controllers/local_address.h"
#include "app/managers/tray_manager.h"
#include "app/state/app_state_providers.h"
#include "app/state/watched_providers.h"
#include "foundation/async/task_util.h"
#include "shell/router/connectivity_handler.h"
#include "system/hotkey_manager.h"
#include "system/tray_operations.h"

namespace norvane::app {

// The controller is looked up at each call instead of being captured, so these calls can be handed
// out before it exists. An empty lookup or a null result ends the call quietly. The strong pointer
// sits in the coroutine frame and keeps the controller alive until the awaited work is done.
SystemControllerCalls
systemControllerCalls(std::function<QCoro::Task<>()> closeApp,
                      std::function<std::shared_ptr<AppController>()> controller,
                      std::function<QCoro::Task<>()> savePreferences) {
    SystemControllerCalls calls;
    calls.updateStatus = [controller](bool start) -> QCoro::Task<> {
        if (auto self = controller ? controller() : nullptr) {
            auto updating = self->updateStatus(start);
            co_await std::move(updating);
        }
    };
    calls.changeProxy = [controller](QString group, QString proxy) -> QCoro::Task<> {
        if (auto self = controller ? controller() : nullptr) {
            auto changing = self->changeProxy(std::move(group), std::move(proxy));
            co_await std::move(changing);
        }
    };
    calls.closeApp = std::move(closeApp);
    calls.savePreferences = std::move(savePreferences);
    return calls;
}

namespace {

// The connectivity hook's work on the core, the local address and the IP check.
class RootConnectivityActions final : public shell::ConnectivityActions {
public:
    RootConnectivityActions(foundation::ContainerScope& scope,
                            std::shared_ptr<SystemStateLink> link,
                            std::function<void()> closeConnections)
        : m_scope(scope), m_link(std::move(link)), m_close(std::move(closeConnections)) {}

    // While the proxy is stopped the core has no connections, and may not be up to be asked.
    void closeConnections() override {
        if (m_close && m_link->isRunning())
            m_close();
    }
    QCoro::Task<> refreshLocalIp() override {
        // The old address is cleared first, so readers see none rather than an outdated one during
        // the 300 ms pause before the interfaces are read again. The scope is used again after the
        // pause and must still exist then.
        m_scope.set(localIpProvider, std::optional<QString>{});
        auto pause = foundation::Clock::current().sleep(std::chrono::milliseconds(300));
        co_await std::move(pause);
        m_scope.set(localIpProvider,
                    std::optional<QString>(chooseLocalAddress(currentInterfaces())));
    }
    void addCheckIpNum() override { m_link->addCheckIpNum(); }

private:
    foundation::ContainerScope& m_scope;
    std::shared_ptr<SystemStateLink> m_link;
    std::function<void()> m_close;
};

// The source goes after the manager that listens to it.
struct ConnectivityLayerHold {
    std::unique_ptr<system::ConnectivitySource> source;
    std::shared_ptr<void> manager;
};

// Members are destroyed in reverse order, so the manager, whose callback refreshes the tray, goes
// before the tray itself.
struct TrayLayerHold {
    std::unique_ptr<system::TrayService> tray;
    std::unique_ptr<TrayManager> manager;
};

// The tray is passed as a QPointer because it can be deleted while the icon is awaited. The state
// is a copy taken when the call was made.
QCoro::Task<> showTray(QPointer<system::TrayService> tray, system::TrayState state) {
    if (!tray)
        co_return;
    auto icon = tray->ensureIcon();
    co_await std::move(icon);
    auto menu = system::updateTray(tray, std::move(state));
    co_await std::move(menu);
}

} // namespace

shell::ReadyLayers::Factory trayLayer(foundation::ContainerScope& scope,
                                      std::shared_ptr<SystemStateLink> link,
                                      QPointer<system::WindowService> window, TrayFactory create) {
    return [&scope, link = std::move(link), window,
            create = std::move(create)]() -> std::shared_ptr<void> {
        auto hold = std::make_shared<TrayLayerHold>();
        hold->tray = create(std::make_shared<system::TrayOperations>(link, window), window);
        // Where the platform has no tray the layer is an empty holder, with no manager following
        // the tray state.
        if (!hold->tray)
            return hold;
        QPointer<system::TrayService> tray = hold->tray.get();
        foundation::runDetached(showTray(tray, scope.read(trayStateProvider)),
                                QStringLiteral("tray"));
        // The state is read again at each change, so the menu is built from the current value and
        // not from the one shown first.
        hold->manager = std::make_unique<TrayManager>(scope, [&scope, tray] {
            foundation::runDetached(system::updateTray(tray, scope.read(trayStateProvider)),
                                    QStringLiteral("updateTray"));
        });
        hold->manager->mount();
        return hold;
    };
}

shell::ReadyLayers::Factory connectivityLayer(foundation::ContainerScope& scope,
                                              std::shared_ptr<SystemStateLink> link,
                                              std::function<void()> closeConnections,
                                              ConnectivitySourceFactory source,
                                              foundation::KeyedTaskRunner* runner) {
    // One set of actions serves each run of the factory, while the source and the manager are made
    // anew for each layer.
    auto actions = std::make_shared<RootConnectivityActions>(scope, std::move(link),
                                                             std::move(closeConnections));
    return [actions, source = std::move(source), runner]() -> std::shared_ptr<void> {
        auto hold = std::make_shared<ConnectivityLayerHold>();
        if (source)
            hold->source = source();
        else
            hold->source = std::make_unique<system::QtConnectivitySource>();
        // The raw pointer is valid for as long as the manager needs it, because the holder owns
        // both and destroys the manager first. The trailing call builds the manager at once.
        hold->manager = shell::connectivityLayer([source = hold->source.get()] { return source; },
                                                 actions, runner)();
        return hold;
    };
}

shell::ReadyLayers::Factory appStateLayer(foundation::ContainerScope& scope, AppStateCalls calls,
                                          std::shared_ptr<system::SystemNetwork> network) {
    return [&scope, calls = std::move(calls),
            network = std::move(network)]() -> std::shared_ptr<void> {
        // The calls and the network are passed on as copies, so the same factory can build the
        // layer again after a release.
        auto manager = std::make_shared<AppStateManager>(scope, calls, network);
        manager->mount();
        return manager;
    };
}

shell::ReadyLayers::Factory
hotkeyLayer(std::shared_ptr<SystemStateLink> link, QPointer<system::WindowService> window,
            std::function<std::shared_ptr<system::GlobalHotkeys>()> facility) {
    return [link = std::move(link), window,
            facility = std::move(facility)]() -> std::shared_ptr<void> {
        // The hot-key facility is requested here, when the layer is built, and not when the
        // factory is made.
        auto manager = std::make_shared<system::HotkeyManager>(
            facility(), std::make_shared<system::TrayOperations>(link, window));
        manager->watch(link->hotKeyBindings());
        return manager;
    };
}

} // namespace norvane::app
