#include "app/root/app_root.h"

#include "app/app_info.h"
#include "app/bootstrap/app_bootstrap_controller.h"
#include "app/bootstrap/app_close_coordinator.h"
#include "app/bootstrap/app_close_steps.h"
#include "app/bootstrap/app_lifecycle_handler.h"
#include "app/bootstrap/background_service.h"
#include "app/bootstrap/bootstrap_event_log.h"
#include "app/bootstrap/local_state.h"
#include "app/bootstrap/native_window_channel.h"
#include "app/bootstrap/quick_window_setup_host.h"
#include "app/bootstrap/quit_request_router.h"
#include "app/bootstrap/single_instance_lock.h"
#include "app/bootstrap/startup_error_hooks.h"
#include "app/bootstrap/window_setup.h"
#include "app/controllers/app_controller.h"
#include "app/controllers/ip_detection.h"
#include "app/controllers/system_state_link.h"
#include "app/root/ready_layer_factories.h"
#include "app/root/ready_parts.h"
#include "app/shell_binding.h"
#include "app/state/global_state_holder.h"
#include "core/core_config_generator.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "core/geo_assets.h"
#include "core/prefs/config_migrations.h"
#include "core/prefs/core_preferences.h"
#include "core/profile_store.h"
#include "foundation/async/debouncer.h"
#include "foundation/async/keyed_task_runner.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/app_path.h"
#include "foundation/log/app_logger.h"
#include "foundation/prefs/privacy_reset_service.h"
#include "l10n/app_texts.h"
#include "shell/router/page_registry.h"
#include "shell/router/route_table.h"
#include "shell/widgets/title_strip_control.h"
#include "system/link_source.h"
#include "system/quick_window_host.h"
#include "system/window_event_handler.h"
#include "system/window_service.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOperatingSystemVersion>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSysInfo>
#include <QThreadPool>
#include <QUrl>

namespace norvane::app {

namespace {

using foundation::AppLogger;
using foundation::LogLevel;

std::optional<int> leadingNumber(const QString& text) {
    bool ok = false;
    const int value = text.section(u'.', 0, 0).toInt(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

// The operating system's major version: macOS's own, elsewhere the distribution's release
// number (Debian 12 gives 12), else the kernel's major version.
std::optional<int> readOsMajorVersion() {
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    if (current.majorVersion() > 0)
        return current.majorVersion();
    if (auto release = leadingNumber(QSysInfo::productVersion()))
        return release;
    return leadingNumber(QSysInfo::kernelVersion());
}

QCoro::Task<int> osMajorVersion() {
    const std::optional<int> version = readOsMajorVersion();
    if (!version)
        throw foundation::AppError(QStringLiteral("OS_VERSION_UNAVAILABLE"),
                                   QStringLiteral("The operating system version is not known"));
    co_return *version;
}

QCoro::Task<> privacyReset() {
    foundation::PrivacyResetService reset;
    auto running = reset.run();
    co_await std::move(running);
}

QCoro::Task<> loadTexts(l10n::Locale locale) {
    auto loading = l10n::AppTexts::load(std::move(locale));
    co_await std::move(loading);
}

// A later launch opened with a link hands it to the running instance before it ends.
void forwardLinkThenExit(int status) {
    if (const auto link = system::LinkSource::linkArgument(QCoreApplication::arguments()))
        system::LinkSource::forwardToRunningInstance(*link);
    exitAtOnce(status);
}

// The host's side of "terminateApplication": the loop ends once the answer is back, so the
// shutdown's last step completes first.
QCoro::Task<> endProcessAfterAnswer(QString) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    co_return;
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("ORVIX"));
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
}

} // namespace

// Declared in creation order: the members go in reverse.
struct AppRoot::Parts {
    explicit Parts(Options o) : options(std::move(o)) {}

    Options options;
    bool stopping = false;

    // Quitting has somewhere to go from the first moment on.
    std::unique_ptr<QuitRequestRouter> quit;
    std::shared_ptr<AppCloseCoordinator> coordinator;

    // Paths, stores and the global state.
    GlobalStateHolder state;
    foundation::ContainerScope scope;
    std::shared_ptr<system::SystemNetwork> network = std::make_shared<system::SystemNetwork>();

    // The core.
    std::unique_ptr<core::CoreService> coreService;
    std::unique_ptr<core::CoreController> core;

    // The interactive app: the shell's facades, the state link of the system services, the
    // bootstrap, the pages, the view and its window services, then the ready app's parts.
    std::unique_ptr<ShellBinding> shell;
    std::shared_ptr<SystemStateLink> link;
    std::shared_ptr<WindowSetupHost> windowSetup;
    std::unique_ptr<AppBootstrapController> bootstrap;
    std::unique_ptr<shell::PageRegistry> pages;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QPointer<QQuickWindow> window;
    std::unique_ptr<system::QuickWindowHost> host;
    std::unique_ptr<system::WindowService> windowService;
    std::unique_ptr<system::WindowEventHandler> windowEvents;
    std::unique_ptr<ReadyParts> ready;
    // The public-address lookup and the process's shared HTTP clients.
    std::unique_ptr<SharedHttpClients> httpClients;
    std::unique_ptr<IpDetection> ipDetection;
    std::shared_ptr<CloseOnTerminateListener> terminateListener;
    std::unique_ptr<AppLifecycleHandler> lifecycle;

    // The worker's profile store.
    std::unique_ptr<core::ProfileStore> serviceStore;

    ~Parts();

    void startCommon();
    void buildCore();
    [[nodiscard]] std::shared_ptr<AppController> controller() const {
        return ready ? ready->controller() : nullptr;
    }
    [[nodiscard]] QList<CloseStep> closeSteps();
    [[nodiscard]] LocalStateSteps localStateSteps();
    [[nodiscard]] BootstrapDependencies bootstrapDependencies();
    [[nodiscard]] BackgroundServiceSteps backgroundServiceSteps();
    void setLayers();
    void loadView();

    // The steps, on this root's objects.
    QCoro::Task<> resolvePaths();
    QCoro::Task<> readPackageInfo();
    QCoro::Task<std::optional<core::Config>> loadStoredConfig();
    QCoro::Task<> migrateOldData();
    QCoro::Task<> migrateIpv6Enabled();
    QCoro::Task<bool> saveHeldConfig();
    QCoro::Task<> savePreferencesInBackground();
    QCoro::Task<> loadLocal();
    QCoro::Task<> initGlobalState(int version);
    QCoro::Task<> setUpWindow(int version);
    QCoro::Task<> showEmergency();
    QCoro::Task<QString> geodataRevision();
    QCoro::Task<> initCore(int version);
    QCoro::Task<> startUpdateTasks();
    QCoro::Task<QString> setupConfig(core::TolvekConfig config);
    QCoro::Task<> stopServiceAndQuit();
    QCoro::Task<> runService(QStringList arguments);
};

// ---------------------------------------------------------------- steps

QCoro::Task<> AppRoot::Parts::resolvePaths() {
    auto resolved = foundation::AppPath::instance().resolveAll();
    co_await std::move(resolved);
    // The system proxy and DNS services keep their restore records in the data directory.
    if (stopping || network->proxy)
        co_return;
    auto dataDir = foundation::dataDirPath();
    const QString dir = co_await std::move(dataDir);
    if (!stopping && !network->proxy)
        *network = options.plugins.systemNetwork ? options.plugins.systemNetwork(dir)
                                                 : system::SystemNetwork::forPlatform(dir);
}

QCoro::Task<> AppRoot::Parts::readPackageInfo() {
    if (!state.hasPackageInfo())
        state.setPackageInfo(PackageInfo{AppInfo::version(), AppInfo::buildNumber()});
    co_return;
}

QCoro::Task<std::optional<core::Config>> AppRoot::Parts::loadStoredConfig() {
    auto loading = core::CorePreferences::instance().loadConfig();
    std::optional<core::Config> stored = co_await std::move(loading);
    state.configLoadedFromStore = stored.has_value();
    co_return stored;
}

QCoro::Task<> AppRoot::Parts::migrateOldData() {
    auto migrating = core::migrateOldData([this](core::Config c) { state.setConfig(std::move(c)); },
                                          state.config(), core::CorePreferences::instance());
    co_await std::move(migrating);
}

QCoro::Task<> AppRoot::Parts::migrateIpv6Enabled() {
    auto migrating =
        core::migrateIpv6Enabled([this](core::Config c) { state.setConfig(std::move(c)); },
                                 state.config(), core::CorePreferences::instance());
    co_await std::move(migrating);
}

// The configuration held at this moment; before the local state is loaded there is none to save.
QCoro::Task<bool> AppRoot::Parts::saveHeldConfig() {
    if (!state.hasConfig())
        co_return true;
    auto saving = core::saveConfig(state.config());
    co_return co_await std::move(saving);
}

QCoro::Task<> AppRoot::Parts::savePreferencesInBackground() {
    AppLogger::log(QStringLiteral("save preferences"));
    auto saving = saveHeldConfig();
    co_await std::move(saving);
}

LocalStateSteps AppRoot::Parts::localStateSteps() {
    LocalStateSteps steps;
    steps.privacyReset = privacyReset;
    steps.readPackageInfo = [this] { return readPackageInfo(); };
    steps.loadStoredConfig = [this] { return loadStoredConfig(); };
    steps.holdConfig = [this](core::Config config) { state.setConfig(std::move(config)); };
    steps.heldConfig = [this] { return state.config(); };
    steps.migrateOldData = [this] { return migrateOldData(); };
    steps.migrateIpv6Enabled = [this] { return migrateIpv6Enabled(); };
    steps.reportSetAside = [this] {
        return reportSetAsideFiles(BootstrapEventLog::instance(), [this](QStringList aside) {
            state.setAsideFiles = std::move(aside);
        });
    };
    steps.platformLocales = l10n::platformPreferredLocales;
    steps.loadTexts = loadTexts;
    return steps;
}

QCoro::Task<> AppRoot::Parts::loadLocal() {
    auto loaded = loadLocalState(localStateSteps());
    co_await std::move(loaded);
}

QCoro::Task<> AppRoot::Parts::initGlobalState(int version) {
    GlobalStateHolder::InitSteps steps;
    steps.loadLocalState = [this] { return loadLocal(); };
    auto init = state.init(version, std::move(steps));
    co_await std::move(init);
    // The shell's facades follow the containers from here on, unless the teardown has begun.
    if (!stopping && shell)
        shell->follow(scope);
}

QCoro::Task<> AppRoot::Parts::setUpWindow(int version) {
    if (stopping)
        co_return;
    auto setUp =
        WindowSetup::runForBootstrap(windowSetup, version, [this] { return state.config(); });
    co_await std::move(setUp);
}

QCoro::Task<> AppRoot::Parts::showEmergency() {
    if (stopping || !windowService)
        co_return;
    QPointer<system::WindowService> service = windowService.get();
    auto shown = service->showEmergency();
    co_await std::move(shown);
}

QCoro::Task<QString> AppRoot::Parts::geodataRevision() {
    const PackageInfo& package = state.packageInfo();
    co_return package.version + u'+' + QString::number(package.buildNumber);
}

QCoro::Task<> AppRoot::Parts::initCore(int version) {
    core::GeoAssets geodata(
        {core::GeoAssetOptions::standard(), {}, [this] { return geodataRevision(); }});
    auto initialized = core->initCore(geodata, version);
    co_await std::move(initialized);
}

// What the app controller's start of the update tasks does without a task list.
QCoro::Task<> AppRoot::Parts::startUpdateTasks() {
    if (!state.startTime)
        state.startTime = foundation::Micros(foundation::Clock::current().nowMicros());
    auto started = core->startListener();
    co_await std::move(started);
}

QCoro::Task<QString> AppRoot::Parts::setupConfig(core::TolvekConfig config) {
    core::CoreConfigGenerator generator(*serviceStore);
    auto answer = core->setupConfig(generator, std::move(config));
    co_return co_await std::move(answer);
}

BootstrapDependencies AppRoot::Parts::bootstrapDependencies() {
    BootstrapDependencies deps;
    deps.resolvePaths = [this] { return resolvePaths(); };
    deps.osMajorVersion = osMajorVersion;
    deps.acquireInstanceLock = [] {
        return acquireOrExit(SingleInstanceLock::instance(), forwardLinkThenExit);
    };
    deps.initGlobalState = [this](int version) { return initGlobalState(version); };
    deps.setUpWindow = [this](int version) { return setUpWindow(version); };
    deps.showEmergencyWindow = [this] { return showEmergency(); };
    return deps;
}

BackgroundServiceSteps AppRoot::Parts::backgroundServiceSteps() {
    BackgroundServiceSteps steps;
    steps.enterServiceMode = [this] { state.isService = true; };
    steps.loadLocalState = [this] { return loadLocal(); };
    steps.heldConfig = [this] { return state.config(); };
    steps.startCore = [this] { return coreService->start(); };
    steps.osMajorVersion = osMajorVersion;
    steps.initCore = [this](int version) { return initCore(version); };
    steps.startUpdateTasks = [this] { return startUpdateTasks(); };
    steps.setupConfig = [this](core::TolvekConfig config) {
        return setupConfig(std::move(config));
    };
    return steps;
}

QList<CloseStep> AppRoot::Parts::closeSteps() {
    CloseServices services;
    services.savePreferences = [this] { return saveHeldConfig(); };
    services.core = coreService.get();
    services.network = network;
    // The IP lookup's pair, then the panel module's clients (or the plug-in's).
    services.closeHttpClients = [this, plugin = options.plugins.closeHttpClients] {
        if (httpClients)
            httpClients->close();
        if (plugin)
            plugin();
        else if (ready)
            ready->closeHttpClients();
    };
    services.windowServiceExists = windowService != nullptr;
    services.releaseLock = [] { return SingleInstanceLock::instance().release(); };
    services.channel = &NativeWindowChannel::instance();
    return app::closeSteps(std::move(services));
}

// ---------------------------------------------------------------- assembly

void AppRoot::Parts::startCommon() {
    nameApplication();
    GlobalStateHolder::install(&state);
    core::CorePreferences::setQuarantineRecorder(
        preferenceQuarantineRecorder(BootstrapEventLog::instance()));
}

void AppRoot::Parts::buildCore() {
    coreService = std::make_unique<core::CoreService>();
    core = std::make_unique<core::CoreController>(*coreService);
}

void AppRoot::Parts::setLayers() {
    shell::AppShell& root = shell->root();
    system::WindowService* service = windowService.get();
    root.setActions(std::make_shared<WindowShellActions>(link, service));
    root.layers().set(shell::ReadyLayer::hotkey, hotkeyLayer(link, service));
    root.layers().set(shell::ReadyLayer::connectivity,
                      connectivityLayer(
                          scope, link, [this] { core->closeConnections(); }, {},
                          &foundation::KeyedTaskRunner::instance()));
    AppStateCalls calls;
    calls.savePreferencesDebounced = [this] {
        foundation::Debouncer::instance().call(foundation::FunctionTag::savePreferences, [this] {
            foundation::runDetached(savePreferencesInBackground(),
                                    QStringLiteral("save preferences"));
        });
    };
    calls.updateGroupsDebounced = [this] {
        if (auto c = controller())
            c->updateGroupsDebounced();
    };
    httpClients = std::make_unique<SharedHttpClients>(SharedHttpClients::Options{link});
    ipDetection = std::make_unique<IpDetection>(
        IpDetection::Options{.scope = &scope, .checkIp = [this](CancelToken token) {
                                 return httpClients->checkIp(std::move(token));
                             }});
    calls.scheduleIpCheck = [this] { ipDetection->schedule(); };
    root.layers().set(shell::ReadyLayer::appState, appStateLayer(scope, calls, network));
    root.layers().set(shell::ReadyLayer::tray, trayLayer(scope, link, service));
}

void AppRoot::Parts::loadView() {
    engine = std::make_unique<QQmlApplicationEngine>();
    // The app's QML modules are linked in; their files lie in the resources under their URIs.
    engine->addImportPath(QStringLiteral("qrc:/"));
    StartupErrorHooks::installUiHook(*engine);
    QObject::connect(
        engine.get(), &QQmlApplicationEngine::objectCreationFailed, engine.get(),
        [](const QUrl& url) {
            AppLogger::log(QStringLiteral("failed to load ") + url.toString(), LogLevel::error);
            StartupErrorHooks::recordUiError();
        },
        Qt::QueuedConnection);
    engine->load(QUrl(QStringLiteral("qrc:/Norvane/App/qml/Main.qml")));
    window = engine->rootObjects().isEmpty()
                 ? nullptr
                 : qobject_cast<QQuickWindow*>(engine->rootObjects().first());
}

AppRoot::AppRoot(Options options) : m(std::make_unique<Parts>(std::move(options))) {}

AppRoot::~AppRoot() {
    stop();
}

AppRoot::Parts::~Parts() {
    // Reverse order, with what the members' order cannot say: the window services go before
    // the engine destroys the window (the host filters its events), and the accessors let go
    // before what they reach.
    lifecycle.reset();
    if (terminateListener)
        NativeWindowChannel::instance().removeListener(terminateListener);
    shell::TitleStripControl::setWindowHost(nullptr);
    windowEvents.reset();
    windowService.reset();
    host.reset();
    // The view goes before the page states it shows.
    engine.reset();
    ready.reset();
    shell::PageRegistry::setAppInstance(nullptr);
    pages.reset();
    shell::setPlanRecordCheck({});
    AppBootstrapController::setAppInstance(nullptr);
    bootstrap.reset();
    windowSetup.reset();
    link.reset();
    shell.reset();
    serviceStore.reset();
    core.reset();
    coreService.reset();
    if (&GlobalStateHolder::instance() == &state)
        GlobalStateHolder::install(nullptr);
    if (coordinator && &AppCloseCoordinator::instance() == coordinator.get())
        AppCloseCoordinator::install(nullptr);
    NativeWindowChannel::instance().setHost({});
}

void AppRoot::catchTerminationSignalsEarly() {
    QuitRequestRouter::holdTerminationSignals();
}

void AppRoot::startApp() {
    m->startCommon();
    m->quit = std::make_unique<QuitRequestRouter>([] {
        foundation::runDetached(
            NativeWindowChannel::instance().dispatch(NativeWindowChannel::shouldTerminate),
            QStringLiteral("NativeWindowChannel.shouldTerminate"));
    });
    m->quit->interceptQuitEvents();
    m->quit->watchTerminationSignals();

    // Everything below runs inside the guard: events through the guarded application, detached
    // work through the unhandled-error sink, both recorded in the start-up log.
    foundation::runDetached(BootstrapEventLog::instance().open(),
                            QStringLiteral("BootstrapEventLog.open"));
    StartupErrorHooks::installUnhandledHook();
    // The start-up screen speaks Chinese (China) until the stored locale is loaded.
    foundation::runDetached(l10n::AppTexts::load(l10n::Locale(QStringLiteral("zh"), std::nullopt,
                                                              QStringLiteral("CN"))),
                            QStringLiteral("start-up texts"));

    m->buildCore();
    // The shell's facades exist before the view takes them; they follow the app's containers
    // once the global state is loaded.
    m->shell = std::make_unique<ShellBinding>();
    m->link = std::make_shared<SystemStateLink>(
        m->scope, foundation::Debouncer::instance(),
        systemControllerCalls([p = m.get()] { return p->coordinator->close(); },
                              [p = m.get()] { return p->controller(); },
                              [p = m.get()] { return p->savePreferencesInBackground(); }));
    m->bootstrap = std::make_unique<AppBootstrapController>(m->bootstrapDependencies());
    AppBootstrapController::setAppInstance(m->bootstrap.get());
    m->pages = std::make_unique<shell::PageRegistry>(nullptr, m->options.plugins.pages);
    shell::setPlanRecordCheck(m->options.plugins.planRecordCheck);
    shell::PageRegistry::setAppInstance(m->pages.get());

    m->loadView();
    if (m->window) {
        m->host = std::make_unique<system::QuickWindowHost>(m->window);
        m->windowService = std::make_unique<system::WindowService>(m->host.get());
        m->windowEvents =
            std::make_unique<system::WindowEventHandler>(m->windowService.get(), m->link);
        shell::TitleStripControl::setWindowHost(m->host.get());
        m->windowSetup = std::make_shared<QuickWindowSetupHost>(m->window, m->windowService.get());
        m->setLayers();
    }

    // Every way of quitting ends in the one shutdown. Nothing reaches it before the event loop
    // runs, and by then it is installed.
    Parts* p = m.get();
    m->coordinator = std::make_shared<AppCloseCoordinator>(m->closeSteps());
    AppCloseCoordinator::install(m->coordinator);

    // The app controller and the start-up work, built once the bootstrap is ready.
    m->ready = std::make_unique<ReadyParts>(ReadyInputs{
        m->scope, m->state, *m->core, *m->coordinator, &m->shell->root(), m->window,
        m->windowService.get(), [p] { return p->shell->theme().primary(); }, m->options.arguments,
        m->options.plugins, [p] { return p->geodataRevision(); }, m->pages.get()});
    m->ready->start();

    auto& channel = NativeWindowChannel::instance();
    channel.setHost(endProcessAfterAnswer);
    m->terminateListener =
        std::make_shared<CloseOnTerminateListener>([p] { return p->coordinator->close(); });
    channel.addListener(m->terminateListener);

    m->lifecycle = std::make_unique<AppLifecycleHandler>(
        AppLifecycleHandler::Hooks{[p] { return p->savePreferencesInBackground(); },
                                   [p] {
                                       if (p->ipDetection)
                                           p->ipDetection->scheduleIfIdle();
                                   },
                                   [p] { return p->coordinator->close(); }});
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, m->quit.get(),
                     [p](Qt::ApplicationState state) {
                         if (p->stopping || !p->lifecycle)
                             return;
                         foundation::runDetached(
                             p->lifecycle->onStateChange(AppLifecycleHandler::fromQt(state)),
                             QStringLiteral("AppLifecycleHandler"));
                     });
}

QCoro::Task<> AppRoot::Parts::stopServiceAndQuit() {
    auto shutdown = coreService->shutdown();
    co_await std::move(shutdown);
    auto released = coreService->releaseServer();
    co_await std::move(released);
    QCoreApplication::exit(0);
}

QCoro::Task<> AppRoot::Parts::runService(QStringList arguments) {
    try {
        auto service = app::runBackgroundService(std::move(arguments), backgroundServiceSteps());
        co_await std::move(service);
    } catch (...) {
        AppLogger::log(QStringLiteral("background service failed to start: ") +
                           foundation::describeError(std::current_exception()),
                       LogLevel::error);
        QCoreApplication::exit(1);
    }
}

void AppRoot::startService() {
    m->startCommon();
    m->buildCore();
    m->serviceStore = std::make_unique<core::ProfileStore>(m->scope);
    // SIGTERM and SIGINT end the worker after the core has been stopped.
    m->quit = std::make_unique<QuitRequestRouter>([p = m.get()] {
        foundation::runDetached(p->stopServiceAndQuit(), QStringLiteral("background service stop"));
    });
    m->quit->watchTerminationSignals();
    foundation::runDetached(m->runService(m->options.arguments.mid(2)),
                            QStringLiteral("background service"));
}

void AppRoot::stop() {
    if (m->stopping)
        return;
    m->stopping = true;
    if (m->ready)
        m->ready->stop();
    if (m->shell)
        m->shell->root().layers().unmount();
    m->state.stopUpdateTasks();
    // Blocking file work still running would hand its result to a coroutine of what the
    // teardown destroys; once it is done, its queued completions die with the event queue.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace norvane::app
