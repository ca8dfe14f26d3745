#include "app/controllers/app_root.h"

#include "app/bootstrap/app_close_coordinator.h"
#include "app/bootstrap/startup_error_hooks.h"
#include "app/controllers/app_controller.h"
#include "app/controllers/app_core_event_listener.h"
#include "app/controllers/app_startup_work.h"
#include "app/controllers/local_address.h"
#include "app/controllers/no_panel_startup.h"
#include "app/controllers/profile_config_link.h"
#include "app/controllers/root_app_work.h"
#include "app/controllers/shell_startup_dialogs.h"
#include "app/links/app_link_service.h"
#include "app/links/direct_subscription_downloader.h"
#include "app/links/profile_link_installer.h"
#include "app/managers/core_manager.h"
#include "app/managers/global_listener.h"
#include "app/managers/window_events_manager.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/panel_states.h"
#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "core/core_config_generator.h"
#include "core/core_controller.h"
#include "core/core_event_manager.h"
#include "core/core_helper_installer.h"
#include "core/geo_assets.h"
#include "core/prefs/core_preferences.h"
#include "core/profile_store.h"
#include "foundation/async/debouncer.h"
#include "foundation/async/keyed_task_runner.h"
#include "foundation/async/task_util.h"
#include "foundation/files/app_path.h"
#include "foundation/process/command_runner.h"
#include "l10n/app_texts.h"
#include "shell/dialogs/dialogs.h"
#include "shell/router/app_shell.h"
#include "shell/router/connectivity_handler.h"
#include "system/connectivity_manager.h"
#include "system/launch_at_startup.h"
#include "system/link_source.h"
#include "system/window_service.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QQuickWindow>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::app {

using foundation::Debouncer;
using foundation::KeyedTaskRunner;
using shell::ReadyLayer;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> closeApp() {
    auto closing = AppCloseCoordinator::instance().close();
    co_await std::move(closing);
}

// The relogin dialog; either way the rejected sign-in is over and the router leads to the
// sign-in screen.
QCoro::Task<> showRelogin(foundation::ContainerScope& scope) {
    const auto texts = l10n::AppTexts::placeholder();
    auto asking = shell::Dialogs::instance().tipDialog(texts->xboardTokenExpiredContent(),
                                                       texts->xboardTokenExpiredTitle(),
                                                       texts->xboardRelogin());
    co_await std::move(asking);
    scope.update(xboardAuthStateProvider, [](PanelSignInState state) {
        state.authenticated = false;
        state.errorCode.reset();
        return state;
    });
}

QCoro::Task<QString> geodataRevision() {
    const PackageInfo& package = globalState().packageInfo();
    co_return package.version + u'+' + QString::number(package.buildNumber);
}

// The connectivity hook's work on the core, the local address and the IP check.
class RootConnectivityActions final : public shell::ConnectivityActions {
public:
    RootConnectivityActions(foundation::ContainerScope& scope,
                            std::function<std::shared_ptr<AppController>()> controller)
        : m_scope(scope), m_controller(std::move(controller)) {}
    void closeConnections() override { core::CoreController::instance().closeConnections(); }
    QCoro::Task<> refreshLocalIp() override {
        m_scope.set(localIpProvider, std::optional<QString>{});
        auto pause = foundation::Clock::current().sleep(std::chrono::milliseconds(300));
        co_await std::move(pause);
        m_scope.set(localIpProvider,
                    std::optional<QString>(chooseLocalAddress(currentInterfaces())));
    }
    void addCheckIpNum() override {
        if (auto controller = m_controller())
            controller->addCheckIpNum();
    }

private:
    foundation::ContainerScope& m_scope;
    std::function<std::shared_ptr<AppController>()> m_controller;
};

} // namespace

struct AppRoot::Parts {
    explicit Parts(AppRootInputs in) : inputs(std::move(in)) {}

    AppRootInputs inputs;
    foundation::ProcessCommandRunner commands;
    std::shared_ptr<core::ProfileStore> store;
    std::unique_ptr<core::CoreConfigGenerator> generator;
    std::unique_ptr<core::GeoAssets> geodata;
    std::unique_ptr<core::CoreHelperInstaller> tunInstaller;
    std::unique_ptr<ProfileConfigLink> configLink;
    std::shared_ptr<AppController> controller;
    std::shared_ptr<AppCoreEventListener> eventListener;
    std::unique_ptr<system::LaunchAtStartup> launchAtStartup;
    std::unique_ptr<system::QtConnectivitySource> connectivity;
    std::unique_ptr<system::LinkSource> linkSource;
    std::unique_ptr<AppLinkService> links;
    std::unique_ptr<QNetworkAccessManager> network;
    std::shared_ptr<ProfileLinkInstaller> linkInstaller;
    std::shared_ptr<NoPanelStartup> panel;
    std::shared_ptr<ShellStartupDialogs> dialogs;
    std::shared_ptr<RootAppWork> rootWork;
    std::unique_ptr<GlobalListener> globalListener;
    std::vector<foundation::Subscription> shellInputs;
    QMetaObject::Connection readyWatch;
    QMetaObject::Connection firstFrame;

    foundation::ContainerScope& scope() { return inputs.scope; }
    void build();
    void setLayers();
    void followShellInputs();
    void onReady();
    void ensureBuilt();
};

void AppRoot::Parts::build() {
    auto& core = core::CoreController::instance();
    store = std::make_shared<core::ProfileStore>(scope());
    generator = std::make_unique<core::CoreConfigGenerator>(
        *store, core::CoreConfigGenerator::Options{[] { return globalState().config(); }, {}, {}});
    geodata = std::make_unique<core::GeoAssets>(
        core::GeoAssets::Options{core::GeoAssetOptions::standard(), {}, geodataRevision});
    tunInstaller = std::make_unique<core::CoreHelperInstaller>(commands);
    configLink = std::make_unique<ProfileConfigLink>(core, *store, *generator, *geodata);
    controller = AppController::create(
        AppControllerServices{scope(), globalState(), core, *tunInstaller, *configLink,
                              KeyedTaskRunner::instance(), Debouncer::instance(), nullptr,
                              [] { return AppCloseCoordinator::instance().isClosing(); }});
    globalState().attachController(controller.get());
    eventListener = std::make_shared<AppCoreEventListener>(controller);

    launchAtStartup =
        system::LaunchAtStartup::createForPlatform(QCoreApplication::applicationFilePath());
    connectivity = std::make_unique<system::QtConnectivitySource>();

    linkSource = system::LinkSource::createForPlatform(inputs.arguments);
    links = std::make_unique<AppLinkService>(linkSource.get());
    network = std::make_unique<QNetworkAccessManager>();
    auto downloader = std::make_shared<DirectSubscriptionDownloader>(network.get(), core, store);
    auto linkUi =
        std::make_shared<ShellProfileLinkUi>(controller, inputs.shell, inputs.primaryColor);
    linkInstaller = std::make_shared<ProfileLinkInstaller>(scope(), store, linkUi, downloader);
    panel = std::make_shared<NoPanelStartup>(scope());
    dialogs = std::make_shared<ShellStartupDialogs>();

    StartupServices startup(scope(), controller, dialogs);
    startup.takeOverToolkitErrors = [] {
        StartupErrorHooks::setUiErrorHandler([](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                foundation::AppLogger::log(QStringLiteral("exception: ") + error.description() +
                                               QStringLiteral(" stack: ") + error.url().toString() +
                                               u':' + QString::number(error.line()),
                                           foundation::LogLevel::warning);
        });
    };
    if (launchAtStartup)
        startup.setLaunchAtStartup = [this](bool enabled) { return launchAtStartup->set(enabled); };
    startup.window = inputs.windowService;
    startup.isStoreAvailable = [] { return core::CorePreferences::instance().isStoreAvailable(); };
    startup.sharedPreferencesFile = [] {
        return foundation::AppPath::instance().sharedPreferencesFilePath();
    };
    startup.closeApp = closeApp;
    startup.cleanUpStore = [this]() -> QCoro::Task<> {
        QList<QString> ids;
        for (const core::Profile& profile : *scope().read(profilesProvider))
            ids << profile.id;
        auto shaking = store->shakingStore(std::move(ids), globalState().configLoadedFromStore,
                                           core::CoreController::instance());
        co_await std::move(shaking);
    };

    RootAppServices root(scope());
    root.startupWork = AppStartupWork::create(std::move(startup));
    root.links = links.get();
    root.linkHandler = [installer = linkInstaller](const QString& url) {
        foundation::runDetached(installer->install(url), QStringLiteral("install-config"));
    };
    root.panel = panel;
    root.dialogs = dialogs;
    rootWork = RootAppWork::create(std::move(root));

    GlobalListenerCalls listenerCalls;
    listenerCalls.showRelogin = [this] {
        foundation::runDetached(showRelogin(scope()), QStringLiteral("ReloginDialog"));
    };
    globalListener = std::make_unique<GlobalListener>(scope(), listenerCalls);
}

void AppRoot::Parts::setLayers() {
    if (!inputs.shell)
        return;
    shell::ReadyLayers& layers = inputs.shell->layers();
    auto& s = scope();
    auto actions = std::make_shared<RootConnectivityActions>(s, [this] { return controller; });
    layers.set(ReadyLayer::connectivity,
               shell::connectivityLayer(
                   [this] {
                       ensureBuilt();
                       return static_cast<system::ConnectivitySource*>(connectivity.get());
                   },
                   actions, &KeyedTaskRunner::instance()));
    layers.set(ReadyLayer::core, [this, &s]() -> std::shared_ptr<void> {
        ensureBuilt();
        std::weak_ptr<AppController> weak = controller;
        CoreManagerCalls calls;
        calls.applyProfile = [weak] {
            if (auto c = weak.lock())
                foundation::runDetached(c->applyProfile(false), QStringLiteral("handleNeedSetup"));
        };
        calls.updateTolvekConfig = [weak] {
            if (auto c = weak.lock())
                c->updateTolvekConfig();
        };
        calls.startLog = [] { core::CoreController::instance().startLog(); };
        calls.stopLog = [] { core::CoreController::instance().stopLog(); };
        auto manager = std::make_shared<CoreManager>(s, calls, eventListener,
                                                     core::CoreEventManager::instance());
        manager->mount();
        return manager;
    });
    layers.set(ReadyLayer::window, [this, &s]() -> std::shared_ptr<void> {
        ensureBuilt();
        std::function<void(bool)> setLaunch;
        if (launchAtStartup)
            setLaunch = [this](bool enabled) {
                foundation::runDetached(launchAtStartup->set(enabled),
                                        QStringLiteral("LaunchAtStartup.set"));
            };
        auto manager = std::make_shared<WindowEventsManager>(s, Debouncer::instance(), setLaunch);
        manager->mount();
        return manager;
    });
}

void AppRoot::Parts::followShellInputs() {
    if (!inputs.shell)
        return;
    QPointer<shell::AppShell> shell = inputs.shell;
    shellInputs.push_back(scope().listen(
        initializationStatusProvider,
        [shell](const auto&, InitializationStatus status) {
            if (shell)
                shell->setInitializationStatus(
                    QString::fromLatin1(boost::describe::enum_to_string(status, "")));
        },
        true));
    shellInputs.push_back(scope().listen(
        xboardAuthStateProvider,
        [shell](const auto&, const PanelSignInState& state) {
            if (!shell || !state.initialized)
                return;
            shell->setAuthState(state.authenticated ? QStringLiteral("authenticated")
                                                    : QStringLiteral("unauthenticated"));
        },
        true));
}

void AppRoot::Parts::ensureBuilt() {
    if (!controller)
        build();
}

void AppRoot::Parts::onReady() {
    ensureBuilt();
    rootWork->mount();
    globalListener->mount();
    if (!inputs.window) {
        foundation::runDetached(rootWork->runFirstFrameWork(), QStringLiteral("first-frame work"));
        globalListener->afterFirstFrame();
        return;
    }
    firstFrame = QObject::connect(
        inputs.window, &QQuickWindow::frameSwapped, inputs.window,
        [this] {
            // Several frames may be queued before the first call arrives.
            if (!firstFrame)
                return;
            QObject::disconnect(firstFrame);
            firstFrame = {};
            foundation::runDetached(rootWork->runFirstFrameWork(),
                                    QStringLiteral("first-frame work"));
            globalListener->afterFirstFrame();
        },
        Qt::QueuedConnection);
    inputs.window->update();
}

AppRoot::AppRoot(AppRootInputs inputs) : m(std::make_unique<Parts>(std::move(inputs))) {}

AppRoot::~AppRoot() {
    if (m->readyWatch)
        QObject::disconnect(m->readyWatch);
    if (m->firstFrame)
        QObject::disconnect(m->firstFrame);
    if (m->rootWork)
        m->rootWork->unmount();
    if (m->controller && globalState().appController() == m->controller.get())
        globalState().attachController(nullptr);
}

void AppRoot::start() {
    if (m->readyWatch || m->rootWork)
        return;
    m->setLayers();
    m->followShellInputs();
    if (!m->inputs.shell || m->inputs.shell->ready()) {
        m->onReady();
        return;
    }
    m->readyWatch = QObject::connect(m->inputs.shell, &shell::AppShell::bootstrapPhaseChanged,
                                     m->inputs.shell, [this] {
                                         if (!m->inputs.shell->ready())
                                             return;
                                         QObject::disconnect(m->readyWatch);
                                         m->onReady();
                                     });
}

} // namespace norvane::app
