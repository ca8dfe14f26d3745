#include "app/bootstrap/app_wiring.h"

#include "app/app_info.h"
#include "app/bootstrap/app_close_coordinator.h"
#include "app/bootstrap/quick_window_setup_host.h"
#include "app/bootstrap/single_instance_lock.h"
#include "app/bootstrap/window_setup.h"
#include "app/controllers/app_controller.h"
#include "app/managers/app_state_manager.h"
#include "app/managers/tray_manager.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "core/core_config_generator.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "core/geo_assets.h"
#include "core/held_config.h"
#include "core/prefs/config_migrations.h"
#include "core/prefs/core_preferences.h"
#include "core/profile_store.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/app_path.h"
#include "foundation/log/app_logger.h"
#include "foundation/prefs/privacy_reset_service.h"
#include "l10n/app_texts.h"
#include "shell/router/connectivity_handler.h"
#include "system/connectivity_manager.h"
#include "system/hotkey_manager.h"
#include "system/link_source.h"
#include "system/tray_operations.h"

#include <QCoreApplication>
#include <QOperatingSystemVersion>
#include <QSysInfo>

namespace norvane::app::wiring {

namespace {

core::Config heldConfig() {
    return globalState().config();
}

void holdConfig(core::Config config) {
    globalState().setConfig(std::move(config));
}

std::optional<int> leadingNumber(const QString& text) {
    bool ok = false;
    const int value = text.section(u'.', 0, 0).toInt(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

QCoro::Task<> readPackageInfo() {
    static bool read = false;
    if (!read) {
        globalState().setPackageInfo(PackageInfo{AppInfo::version(), AppInfo::buildNumber()});
        read = true;
    }
    co_return;
}

QCoro::Task<int> osMajorVersion() {
    const std::optional<int> version = readOsMajorVersion();
    if (!version)
        throw foundation::AppError(QStringLiteral("OS_VERSION_UNAVAILABLE"),
                                   QStringLiteral("The operating system version is not known"));
    co_return *version;
}

QCoro::Task<> resolvePaths() {
    auto resolved = foundation::AppPath::instance().resolveAll();
    co_await std::move(resolved);
    // The system proxy and DNS services keep their restore records in the data directory.
    const std::shared_ptr<system::SystemNetwork> network = systemNetwork();
    if (!network->proxy) {
        auto dataDir = foundation::dataDirPath();
        *network = system::SystemNetwork::forPlatform(co_await std::move(dataDir));
    }
}

QCoro::Task<> privacyReset() {
    foundation::PrivacyResetService reset;
    auto running = reset.run();
    co_await std::move(running);
}

QCoro::Task<std::optional<core::Config>> loadStoredConfig() {
    auto loading = core::CorePreferences::instance().loadConfig();
    std::optional<core::Config> stored = co_await std::move(loading);
    globalState().configLoadedFromStore = stored.has_value();
    co_return stored;
}

QCoro::Task<> migrateOldData() {
    auto migrating =
        core::migrateOldData(holdConfig, heldConfig(), core::CorePreferences::instance());
    co_await std::move(migrating);
}

QCoro::Task<> migrateIpv6Enabled() {
    auto migrating =
        core::migrateIpv6Enabled(holdConfig, heldConfig(), core::CorePreferences::instance());
    co_await std::move(migrating);
}

// The configuration held at this moment; before the local state is loaded there is none to save.
QCoro::Task<bool> saveHeldConfig() {
    if (!globalState().hasConfig())
        co_return true;
    auto saving = core::saveConfig(globalState().config());
    co_return co_await std::move(saving);
}

QCoro::Task<> loadTexts(l10n::Locale locale) {
    auto loading = l10n::AppTexts::load(std::move(locale));
    co_await std::move(loading);
}

QCoro::Task<> loadLocal() {
    auto loaded = loadLocalState(localStateSteps());
    co_await std::move(loaded);
}

QCoro::Task<> initGlobalState(int version, std::function<void()> ready) {
    GlobalStateHolder::InitSteps steps;
    steps.loadLocalState = loadLocal;
    auto init = globalState().init(version, std::move(steps));
    co_await std::move(init);
    if (ready)
        ready();
}

QCoro::Task<> setUpWindow(std::shared_ptr<WindowAccess> window, int version) {
    auto setUp = WindowSetup::runForBootstrap(window->setupHost, version, heldConfig);
    co_await std::move(setUp);
}

QCoro::Task<> showEmergency(std::shared_ptr<WindowAccess> window) {
    if (!window->service)
        co_return;
    auto shown = window->service->showEmergency();
    co_await std::move(shown);
}

QCoro::Task<> releaseLock() {
    auto released = SingleInstanceLock::instance().release();
    co_await std::move(released);
}

QCoro::Task<> startCore() {
    auto started = core::CoreService::instance().start();
    co_await std::move(started);
}

QCoro::Task<QString> geodataRevision() {
    const PackageInfo& package = globalState().packageInfo();
    co_return package.version + u'+' + QString::number(package.buildNumber);
}

QCoro::Task<> initCore(int version) {
    core::GeoAssets geodata({core::GeoAssetOptions::standard(), {}, geodataRevision});
    auto initialized = core::CoreController::instance().initCore(geodata, version);
    co_await std::move(initialized);
}

// What the app controller's start of the update tasks does without a task list.
QCoro::Task<> startUpdateTasks() {
    auto& holder = globalState();
    if (!holder.startTime)
        holder.startTime = foundation::Micros(foundation::Clock::current().nowMicros());
    auto started = core::CoreController::instance().startListener();
    co_await std::move(started);
}

// The tray's and hot keys' calls reach the controller of the root view once it exists.
QCoro::Task<> controllerUpdateStatus(bool start) {
    AppController* controller = globalState().appController();
    if (!controller)
        co_return;
    auto self = controller->shared_from_this();
    auto updating = self->updateStatus(start);
    co_await std::move(updating);
}

QCoro::Task<> controllerChangeProxy(QString group, QString proxy) {
    AppController* controller = globalState().appController();
    if (!controller)
        co_return;
    auto self = controller->shared_from_this();
    auto changing = self->changeProxy(std::move(group), std::move(proxy));
    co_await std::move(changing);
}

QCoro::Task<QString> setupConfig(foundation::ContainerScope& scope, core::TolvekConfig config) {
    core::ProfileStore store(scope);
    core::CoreConfigGenerator generator(store);
    auto answer = core::CoreController::instance().setupConfig(generator, std::move(config));
    co_return co_await std::move(answer);
}

} // namespace

std::shared_ptr<system::SystemNetwork> systemNetwork() {
    static const auto network = std::make_shared<system::SystemNetwork>();
    return network;
}

QCoro::Task<> savePreferencesInBackground() {
    foundation::AppLogger::log(QStringLiteral("save preferences"));
    auto saving = saveHeldConfig();
    co_await std::move(saving);
}

QCoro::Task<> closeApp() {
    auto closing = AppCloseCoordinator::instance().close();
    co_await std::move(closing);
}

SystemControllerCalls systemControllerCalls() {
    SystemControllerCalls calls;
    calls.updateStatus = controllerUpdateStatus;
    calls.changeProxy = controllerChangeProxy;
    calls.closeApp = closeApp;
    calls.savePreferences = savePreferencesInBackground;
    return calls;
}

namespace {

class AppConnectivityActions final : public shell::ConnectivityActions {
public:
    explicit AppConnectivityActions(std::shared_ptr<SystemStateLink> link)
        : m_link(std::move(link)) {}

    // While the proxy is stopped the core has no connections, and may not be up to be asked.
    void closeConnections() override {
        if (m_link->isRunning())
            core::CoreController::instance().closeConnections();
    }
    QCoro::Task<> refreshLocalIp() override {
        foundation::AppLogger::log(QStringLiteral("refresh local ip"));
        co_return;
    }
    void addCheckIpNum() override { m_link->addCheckIpNum(); }

private:
    std::shared_ptr<SystemStateLink> m_link;
};

// The source goes after the manager that listens to it.
struct ConnectivityLayerHold {
    std::unique_ptr<system::ConnectivitySource> source;
    std::shared_ptr<void> manager;
};

struct TrayLayerHold {
    std::unique_ptr<system::TrayService> tray;
    std::unique_ptr<TrayManager> manager;
};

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
        if (!hold->tray)
            return hold;
        QPointer<system::TrayService> tray = hold->tray.get();
        foundation::runDetached(showTray(tray, scope.read(trayStateProvider)),
                                QStringLiteral("tray"));
        hold->manager = std::make_unique<TrayManager>(scope, [&scope, tray] {
            foundation::runDetached(system::updateTray(tray, scope.read(trayStateProvider)),
                                    QStringLiteral("updateTray"));
        });
        hold->manager->mount();
        return hold;
    };
}

shell::ReadyLayers::Factory connectivityLayer(std::shared_ptr<SystemStateLink> link,
                                              ConnectivitySourceFactory source) {
    return [link = std::move(link), source = std::move(source)]() -> std::shared_ptr<void> {
        auto hold = std::make_shared<ConnectivityLayerHold>();
        if (source)
            hold->source = source();
        else
            hold->source = std::make_unique<system::QtConnectivitySource>();
        hold->manager = shell::connectivityLayer([source = hold->source.get()] { return source; },
                                                 std::make_shared<AppConnectivityActions>(link))();
        return hold;
    };
}

shell::ReadyLayers::Factory appStateLayer(foundation::ContainerScope& scope) {
    return [&scope]() -> std::shared_ptr<void> {
        AppStateCalls calls;
        calls.savePreferencesDebounced = [] {
            foundation::Debouncer::instance().call(foundation::FunctionTag::savePreferences, [] {
                foundation::runDetached(savePreferencesInBackground(),
                                        QStringLiteral("save preferences"));
            });
        };
        calls.updateGroupsDebounced = [] {
            if (AppController* controller = globalState().appController())
                controller->updateGroupsDebounced();
        };
        // The detection itself belongs to the dashboard; the request is debounced here.
        calls.scheduleIpCheck = [] {
            foundation::Debouncer::instance().call(
                foundation::FunctionTag::checkIp, [] {}, std::chrono::milliseconds(1200));
        };
        auto manager = std::make_shared<AppStateManager>(scope, std::move(calls), systemNetwork());
        manager->mount();
        return manager;
    };
}

shell::ReadyLayers::Factory
hotkeyLayer(std::shared_ptr<SystemStateLink> link, QPointer<system::WindowService> window,
            std::function<std::shared_ptr<system::GlobalHotkeys>()> facility) {
    return [link = std::move(link), window,
            facility = std::move(facility)]() -> std::shared_ptr<void> {
        auto manager = std::make_shared<system::HotkeyManager>(
            facility(), std::make_shared<system::TrayOperations>(link, window));
        manager->watch(link->hotKeyBindings());
        return manager;
    };
}

void installQuarantineRecorder() {
    core::CorePreferences::setQuarantineRecorder(
        preferenceQuarantineRecorder(BootstrapEventLog::instance()));
}

std::optional<int> readOsMajorVersion() {
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    if (current.majorVersion() > 0)
        return current.majorVersion();
    if (auto release = leadingNumber(QSysInfo::productVersion()))
        return release;
    return leadingNumber(QSysInfo::kernelVersion());
}

LocalStateSteps localStateSteps() {
    LocalStateSteps steps;
    steps.privacyReset = privacyReset;
    steps.readPackageInfo = readPackageInfo;
    steps.loadStoredConfig = loadStoredConfig;
    steps.holdConfig = holdConfig;
    steps.heldConfig = heldConfig;
    steps.migrateOldData = migrateOldData;
    steps.migrateIpv6Enabled = migrateIpv6Enabled;
    steps.reportSetAside = [] {
        return reportSetAsideFiles(BootstrapEventLog::instance(), [](QStringList aside) {
            globalState().setAsideFiles = std::move(aside);
        });
    };
    steps.platformLocales = l10n::platformPreferredLocales;
    steps.loadTexts = loadTexts;
    return steps;
}

// A later launch opened with a link hands it to the running instance before it ends.
static void forwardLinkThenExit(int status) {
    if (const auto link = system::LinkSource::linkArgument(QCoreApplication::arguments()))
        system::LinkSource::forwardToRunningInstance(*link);
    exitAtOnce(status);
}

BootstrapDependencies bootstrapDependencies(std::shared_ptr<WindowAccess> window,
                                            std::function<void()> globalStateReady) {
    BootstrapDependencies deps;
    deps.resolvePaths = resolvePaths;
    deps.osMajorVersion = osMajorVersion;
    deps.acquireInstanceLock = [] {
        return acquireOrExit(SingleInstanceLock::instance(), forwardLinkThenExit);
    };
    deps.initGlobalState = [ready = std::move(globalStateReady)](int version) {
        return initGlobalState(version, ready);
    };
    deps.setUpWindow = [window](int version) { return setUpWindow(window, version); };
    deps.showEmergencyWindow = [window] { return showEmergency(window); };
    return deps;
}

CloseServices closeServices(std::shared_ptr<WindowAccess> window) {
    CloseServices services;
    services.savePreferences = saveHeldConfig;
    services.core = &core::CoreService::instance();
    services.network = systemNetwork();
    services.windowServiceExists = window && window->service;
    services.releaseLock = releaseLock;
    services.channel = &NativeWindowChannel::instance();
    return services;
}

void installHeldConfig() {
    core::HeldConfig::install(
        {heldConfig, [](const std::function<core::Config(core::Config)>& change) {
             holdConfig(change(heldConfig()));
         }});
}

BackgroundServiceSteps backgroundServiceSteps(foundation::ContainerScope& scope) {
    BackgroundServiceSteps steps;
    steps.enterServiceMode = [] { globalState().isService = true; };
    steps.loadLocalState = loadLocal;
    steps.heldConfig = heldConfig;
    steps.startCore = startCore;
    steps.osMajorVersion = osMajorVersion;
    steps.initCore = initCore;
    steps.startUpdateTasks = startUpdateTasks;
    steps.setupConfig = [&scope](core::TolvekConfig config) {
        return setupConfig(scope, std::move(config));
    };
    return steps;
}

} // namespace norvane::app::wiring
