/*
 * Builds the objects behind the ready app and wires them together: the controller, the page
 * states, the panel services, the start-up work and the global listener. ReadyParts::start() sets
 * the layers, passes the start-up and sign-in states on to the shell, and runs onReady() once the
 * shell is ready. A layer factory or onReady(), whichever comes first, triggers the single build.
 * Mounting follows, and the deferred work waits for the window's first frame. Many closures
 * capture the Parts object and read its members when called, so stop() and the destructor cut off
 * timers, connections and registered pointers before the members go.
 */
#include "app/root/ready_parts.h"

#include "app/bootstrap/app_close_coordinator.h"
#include "app/bootstrap/startup_error_hooks.h"
#include "app/controllers/app_controller.h"
#include "app/controllers/app_core_event_listener.h"
#include "app/controllers/app_startup_work.h"
#include "app/controllers/auto_latency_service.h"
#include "app/controllers/delay_test_runner.h"
#include "app/controllers/profile_config_link.h"
#include "app/controllers/root_app_work.h"
#include "app/controllers/shell_startup_dialogs.h"
#include "app/controllers/update_check.h"
#include "app/links/app_link_service.h"
#include "app/links/profile_link_installer.h"
#include "app/managers/core_manager.h"
#include "app/managers/global_listener.h"
#include "app/managers/window_events_manager.h"
#include "app/root/panel_app_startup.h"
#include "app/root/subscription_parts.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/panel_states.h"
#include "app/state/settings_providers.h"
#include "app/state/state_operations.h"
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
#include "foundation/prefs/key_value_store.h"
#include "foundation/process/command_runner.h"
#include "l10n/app_texts.h"
#include "panel/account/account_providers.h"
#include "panel/account/account_screens.h"
#include "panel/account/user_auth_controller.h"
#include "panel/commerce/invite_controller.h"
#include "panel/commerce/invite_page_state.h"
#include "panel/commerce/order_api.h"
#include "panel/commerce/order_pages.h"
#include "panel/commerce/plans_parts.h"
#include "panel/net/config_file_loader.h"
#include "panel/net/initialization_page_state.h"
#include "panel/net/panel_http_providers.h"
#include "panel/net/service_registry.h"
#include "panel/net/update_source.h"
#include "panel/net/xboard_config.h"
#include "panel/subscription/profile_import_service.h"
#include "panel/subscription/subscription_api.h"
#include "panel/subscription/subscription_downloader.h"
#include "panel/subscription/subscription_status_checker.h"
#include "panel/subscription/traffic_log_page_state.h"
#include "panel/support/support_parts.h"
#include "screens/proxy/home_page_state.h"
#include "screens/proxy/logs_pages.h"
#include "screens/proxy/proxies_screens.h"
#include "screens/settings/settings_screens.h"
#include "shell/dialogs/dialogs.h"
#include "shell/router/app_shell.h"
#include "shell/router/page_registry.h"
#include "shell/toast/global_toast.h"
#include "shell/util/shell_utils.h"
#include "system/clipboard.h"
#include "system/connectivity_manager.h"
#include "system/launch_at_startup.h"
#include "system/link_source.h"
#include "system/save_file_dialog.h"
#include "system/window_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QSysInfo>
#include <boost/describe/enum_to_string.hpp>

namespace norvane::app {

using foundation::Debouncer;
using foundation::KeyedTaskRunner;
using shell::ReadyLayer;

namespace {

// The update check: the address from the panel configuration, the package's version, and the
// running system's description, which names the processor architecture.
std::shared_ptr<UpdateChecker> updateCheckerFor(foundation::ContainerScope& scope,
                                                GlobalStateHolder& state,
                                                std::shared_ptr<const panel::XBoardConfig> config) {
    // The address and the version are read at each use, so the checker can be made before either
    // is known. The system description is fixed here and reads, for example, "linux 6.1.0 x86_64".
    // The global state is captured by reference and must outlive the checker.
    auto service = std::make_shared<UpdateCheckService>(UpdateCheckService::Options{
        .baseUrl = [config] { return panel::updateBaseUrl(*config); },
        .currentVersion = [&state] { return state.packageInfo().version; },
        .runtimeDescription = QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() + u' ' +
                              QSysInfo::currentCpuArchitecture()});
    // Both closures share the service, which keeps it alive for as long as the notifier holds
    // them.
    return std::make_shared<UpdateCheckNotifier>(
        scope, [service] { return service->currentVersion(); },
        [service] { return service->fetch(); });
}

// Starts or stops the proxy for callers that must not keep the controller alive. Once locked, the
// controller is held by the coroutine frame until the update ends; if it has already gone, the
// task completes without doing anything.
QCoro::Task<> updateStatus(std::weak_ptr<AppController> weak, bool start) {
    if (auto controller = weak.lock()) {
        auto updating = controller->updateStatus(start);
        co_await updating;
    }
}

// Changing this key would make the guide count as not yet shown for users who have already seen
// it.
const QString tunGuideKey = QStringLiteral("xboard_tun_first_use_shown");

// A store that can't be opened and a key that was never written both read as false, so in doubt
// the guide counts as not shown.
QCoro::Task<bool> tunGuideShown() {
    auto opening = foundation::KeyValueStore::shared();
    const auto store = co_await opening;
    co_return store && store->getBool(tunGuideKey).value_or(false);
}

// Without a store nothing is recorded and no error is raised; the next tunGuideShown() answers
// false again.
QCoro::Task<> markTunGuideShown() {
    auto opening = foundation::KeyValueStore::shared();
    const auto store = co_await opening;
    if (store) {
        auto writing = store->setBool(tunGuideKey, true);
        co_await writing;
    }
}

// The about page's check: the update dialog (closable by a tap outside, also when forced) or
// the floating message. Coroutines of their own, so their frames own what they wait with.
QCoro::Task<> checkForUpdatesOnAbout(std::weak_ptr<UpdateChecker> updates,
                                     std::weak_ptr<StartupDialogs> dialogs) {
    // The checker is held for the whole check, while the dialogs are looked up only once the
    // result is in. If they have gone by then, a result meant for a dialog is dropped.
    const auto checker = updates.lock();
    if (!checker)
        co_return;
    auto checking = checker->check();
    const UpdateCheckState state = co_await std::move(checking);
    const UpdateCheckOutcome outcome = aboutPageOutcome(state);
    if (outcome.kind != UpdateCheckOutcome::Kind::dialog) {
        shell::GlobalToast::instance().showFloatingToast(outcome.message);
    } else if (const auto shown = dialogs.lock()) {
        shown->showUpdate(state, true);
    }
}

// The ids are taken by value so that the list lives in the coroutine frame across the awaits. The
// store is locked again for each id: it stays alive through one deletion, and the remaining ids
// are skipped once it has gone.
QCoro::Task<> deleteProfileFiles(std::weak_ptr<core::ProfileStore> store, QList<QString> ids) {
    for (const QString& id : ids)
        if (const auto profiles = store.lock()) {
            auto deleting = profiles->deleteProfileById(id);
            co_await std::move(deleting);
        }
}

} // namespace

// Owns what is built for the ready app. Members are destroyed in reverse order of declaration, so
// their order matters: the configuration link comes after the store, generator and geodata it
// refers to, and the link service after its source. Place a new member below whatever it points
// into.
struct ReadyParts::Parts {
    explicit Parts(ReadyInputs in) : inputs(std::move(in)) {}

    ReadyInputs inputs;
    // Handed to the helper installer declared below, so it has to outlive that.
    foundation::ProcessCommandRunner commands;
    std::shared_ptr<core::ProfileStore> store;
    std::unique_ptr<core::CoreConfigGenerator> generator;
    std::unique_ptr<core::GeoAssets> geodata;
    std::unique_ptr<core::CoreHelperInstaller> tunInstaller;
    std::unique_ptr<ProfileConfigLink> configLink;
    // Doubles as the sign that build() has run: ensureBuilt() tests it.
    std::shared_ptr<AppController> controller;
    // The page states, handed to the pages through the page registry; they go before the
    // controller whose guard they run on.
    std::unique_ptr<screens::settings::SettingsGroupsState> settings;
    std::unique_ptr<screens::HomePageState> home;
    std::unique_ptr<screens::settings::ToolsPageState> tools;
    std::unique_ptr<screens::ProxiesPageState> proxies;
    std::unique_ptr<screens::ProvidersPageState> providers;
    std::shared_ptr<AppCoreEventListener> eventListener;
    // Null until fillLatencyCalls() runs. The page actions are made before that, so they read this
    // pointer at the time of use and do nothing while it is empty.
    std::shared_ptr<DelayTestRunner> delayTests;
    std::shared_ptr<AutoLatencyService> autoLatency;
    std::unique_ptr<system::LaunchAtStartup> launchAtStartup;
    std::unique_ptr<system::LinkSource> linkSource;
    std::unique_ptr<AppLinkService> links;
    std::shared_ptr<ProfileLinkInstaller> linkInstaller;
    // The panel configuration of the process; its initialisation is the panel start-up's.
    std::shared_ptr<panel::ServiceRegistry> panelRegistry =
        std::make_shared<panel::ServiceRegistry>();
    // Null until build() gets to it, which is why the downloader's proxy lookup tests the pointer
    // before asking whether the configuration is initialised.
    std::shared_ptr<panel::XBoardConfig> panelConfig;
    // The signed-in user's account, which the account screens and the panel start-up use.
    std::shared_ptr<panel::UserAuthController> account;
    // Turns the panel subscription into the one current profile.
    std::shared_ptr<panel::ProfileImportService> profileImport;
    // The subscription cards' state, which QML finds through SubscriptionCards.
    std::unique_ptr<panel::SubscriptionCardState> subscriptionCards;
    // Either a plug-in's start-up or PanelAppStartup. Code that needs the latter finds out with a
    // dynamic cast, which also gives null before the build.
    std::shared_ptr<PanelStartup> panel;
    // The loading screen's state, which QML finds through PanelScreens.
    std::unique_ptr<panel::InitializationPageState> initializationPage;
    // The notices and the support chat over the panel services.
    std::unique_ptr<panel::SupportParts> support;
    std::unique_ptr<panel::InvitePageState> invitePage;
    // The traffic page's state, kept across visits.
    std::unique_ptr<panel::TrafficLogPageState> trafficLogPage;
    // The plans and purchase pages, the window's payment overlay and the refresh after payment.
    std::unique_ptr<panel::PlansParts> plans;
    // The sign-in screen's state.
    std::unique_ptr<panel::LoginPageState> loginPage;
    // The registration and password reset/change forms opened over the sign-in and account pages.
    std::unique_ptr<panel::RegisterPageState> registerPage;
    std::unique_ptr<panel::ResetPasswordState> resetPasswordPage;
    // The account page's state, which the user centre menu shares.
    std::unique_ptr<panel::AccountPageState> accountPage;
    std::shared_ptr<UpdateChecker> updates;
    std::shared_ptr<StartupDialogs> dialogs;
    std::shared_ptr<RootAppWork> rootWork;
    std::unique_ptr<GlobalListener> globalListener;
    // Its callback reads the scope through these parts, so stop() cancels it.
    foundation::TimerHandle subscriptionCheckTimer;
    // Holds the two subscriptions that feed the shell; clearing the list ends them.
    std::vector<foundation::Subscription> shellInputs;
    QMetaObject::Connection readyWatch;
    // A valid connection means the first frame is still awaited. The handler empties it, and that
    // is how later queued calls know to return.
    QMetaObject::Connection firstFrame;
    // Set by stop() and not reset, so stopped parts can't be started again.
    bool stopped = false;

    foundation::ContainerScope& scope() { return inputs.scope; }
    void build();
    void setLayers();
    void followShellInputs();
    void onReady();
    void afterFirstFrame();
    void ensureBuilt();
    void fillLatencyCalls(GlobalListenerCalls& calls);
    // The import's outcome; false before the import is built.
    QCoro::Task<bool> refreshSubscription(bool force);
    void buildTools();
    void buildProxiesPages();
};

// The tools page and the pages it opens, over the controller, the start-up dialogs and the
// update check; registered under its page name.
void ReadyParts::Parts::buildTools() {
    using screens::settings::ToolsPageState;
    // The actions capture weak copies of the controller, dialogs, update checker, store and
    // account as they are at this moment. Each of these has to be built before this method runs,
    // or its action would hold an empty pointer for good.
    ToolsPageState::Actions actions;
    actions.restartCore = [weak = std::weak_ptr(controller)]() -> QCoro::Task<> {
        if (auto c = weak.lock()) {
            auto restarting = c->restartCore();
            co_await std::move(restarting);
        }
    };
    actions.showDisclaimer = [weak = std::weak_ptr(dialogs)]() -> QCoro::Task<bool> {
        // With the dialogs gone there is nothing to ask with, and the answer counts as agreed.
        const auto d = weak.lock();
        if (!d)
            co_return true;
        auto asking = d->showDisclaimer();
        co_return co_await std::move(asking) == DisclaimerAnswer::agreed;
    };
    actions.closeApp = [&coordinator = inputs.coordinator] { return coordinator.close(); };
    // The package information may not be loaded yet, so its presence is tested first and an empty
    // version is returned until then.
    actions.about.version = [&state = inputs.state] {
        return state.hasPackageInfo() ? state.packageInfo().version : QString();
    };
    actions.about.checkForUpdates = [weakUpdates = std::weak_ptr(updates),
                                     weakDialogs = std::weak_ptr(dialogs)] {
        return checkForUpdatesOnAbout(weakUpdates, weakDialogs);
    };
    actions.about.projectPage = []() -> QCoro::Task<QString> {
        // An address from the settings wins; the panel's configuration file is consulted only when
        // there is none.
        const QString setting = screens::settings::projectPageSetting();
        if (!setting.isEmpty())
            co_return setting;
        // The loader is a local of the coroutine, so its frame keeps it alive until the read has
        // finished.
        panel::ConfigFileLoader loader;
        auto reading = loader.website();
        co_return co_await std::move(reading);
    };
    actions.about.openUrl = [](QString address) { return shell::openInExternalBrowser(address); };
    actions.about.dataReset.clearStore = screens::settings::clearSharedStore;
    actions.about.dataReset.deleteProfiles = [weak = std::weak_ptr(store)](QList<QString> ids) {
        return deleteProfileFiles(weak, std::move(ids));
    };
    // Picks the sign-out once, when the page is built: the plug-in's own if it has one, else the
    // account's logout, else a bare change of the sign-in state. The account is assigned earlier
    // in build(); without it the last form would be chosen.
    actions.about.dataReset.signOut =
        inputs.plugins.signOut ? inputs.plugins.signOut
        : account
            ? std::function<QCoro::Task<>()>([weak = std::weak_ptr(account)]() -> QCoro::Task<> {
                  if (const auto owner = weak.lock()) {
                      auto signingOut = owner->logout();
                      co_await std::move(signingOut);
                  }
              })
            : [this]() -> QCoro::Task<> {
        // Least form: the token went with the store; the sign-in state follows.
        scope().update(xboardAuthStateProvider, [](PanelSignInState signIn) {
            // The other fields stay as they are. In particular a state that was initialised
            // remains so, and the listener in followShellInputs() then passes the sign-out on to
            // the shell.
            signIn.authenticated = false;
            signIn.errorCode.reset();
            return signIn;
        });
        co_return;
    };
    tools = std::make_unique<ToolsPageState>(scope(), controller->guard(),
                                             screens::settings::shellPrompts(), std::move(actions));
    // The registry is given a raw pointer while these parts keep ownership, so the destructor
    // takes the name out again before the state is freed.
    if (inputs.pages)
        inputs.pages->setState(screens::settings::SettingsScreens::toolsPage(), tools.get());
}

// The proxies page and its providers sheet; the delay tests are made later and read when used.
void ReadyParts::Parts::buildProxiesPages() {
    // The page actions hold the controller weakly, so a page can't prolong its life and a late
    // debounced change is simply dropped.
    const std::weak_ptr<AppController> weak = controller;
    proxies = std::make_unique<screens::ProxiesPageState>(
        scope(), controller->guard(),
        screens::ProxiesPageState::Actions{
            .updateCurrentGroupName =
                [this](const QString& name) { updateCurrentGroupName(scope(), name); },
            .testProxiesDelay = [this](QList<core::Proxy> nodes,
                                       std::optional<QString> url) -> QCoro::Task<> {
                // The copied pointer keeps the tests alive across the await, even if the member is
                // released in the meantime.
                if (const auto tests = delayTests) {
                    auto testing = tests->testProxiesDelay(std::move(nodes), std::move(url));
                    co_await testing;
                }
            },
            .changeProxyDebounced =
                [weak](const QString& group, const QString& name) {
                    if (const auto c = weak.lock())
                        c->changeProxyDebounced(group, name);
                },
            .testProxyDelay =
                [this](const core::Proxy& proxy, const std::optional<QString>& url) {
                    // The page expects no result from a single test, so the task runs detached
                    // under a name of its own.
                    if (const auto tests = delayTests)
                        foundation::runDetached(tests->testProxyDelay(proxy, url),
                                                QStringLiteral("DelayTestRunner.testProxyDelay"));
                },
            .showMessage = {}},
        nullptr);
    // The provider actions capture the core by reference, so it must outlive the page state.
    core::CoreController& core = inputs.core;
    providers = std::make_unique<screens::ProvidersPageState>(
        scope(), controller->guard(),
        screens::ProvidersPageState::Actions{
            .updateExternalProvider =
                [&core](QString name) { return core.updateExternalProvider(std::move(name)); },
            .sideLoadExternalProvider =
                [&core](QString name, QString content) {
                    return core.sideLoadExternalProvider(std::move(name), std::move(content));
                },
            .requestExternalProvider =
                [&core](QString name) { return core.requestExternalProvider(std::move(name)); },
            .pickFile = []() -> QCoro::Task<std::optional<QByteArray>> {
                auto locating = foundation::AppPath::instance().downloadsDirPath();
                const QString start = co_await locating;
                auto choosing = system::SaveFileDialog::system().chooseOpenPath(start);
                const std::optional<QString> path = co_await choosing;
                // No path means that no file was chosen, which is passed on as an empty result and
                // not as an error.
                if (!path)
                    co_return std::nullopt;
                QFile file(*path);
                // A file that can't be opened is thrown as an error carrying the system's message,
                // so the caller can tell it from a cancelled choice.
                if (!file.open(QIODevice::ReadOnly))
                    throw foundation::AppError(QStringLiteral("PROVIDER_FILE_UNREADABLE"),
                                               file.errorString());
                co_return file.readAll();
            },
            .providersDirectory = [store = store] { return store->providersDirectory(); },
            .writeFile = {},
            .updateGroupsDebounced =
                [weak] {
                    if (const auto c = weak.lock())
                        c->updateGroupsDebounced();
                },
            .showTip =
                [](const QString& lines) {
                    // The title falls back to a fixed word while no translation is loaded, so a
                    // tip can be shown at that stage too.
                    shell::Dialogs::instance().showTipDialog(
                        lines, {{QStringLiteral("title"), l10n::AppTexts::current()
                                                              ? l10n::AppTexts::current()->tip()
                                                              : QStringLiteral("tip")}});
                }},
        nullptr);
    if (inputs.pages) {
        inputs.pages->setState(screens::ProxiesScreens::proxiesPage(), proxies.get());
        inputs.pages->setState(screens::ProxiesScreens::providersPage(), providers.get());
    }
}

// The automatic delay tests, unless a plug-in brought its own.
QCoro::Task<bool> ReadyParts::Parts::refreshSubscription(bool force) {
    // The local copy keeps the import alive until its task ends. False stands both for an import
    // that isn't built yet and for one that failed, and the other details of the result are
    // dropped here.
    const auto import = profileImport;
    if (!import)
        co_return false;
    auto importing = import->refreshSubscription(force);
    const panel::ImportResult result = co_await std::move(importing);
    co_return result.success;
}

// Makes the delay tests and the latency service, then fills in the calls a plug-in left empty.
// Both objects are made even when the plug-in supplied its own calls, because the home and proxies
// pages use them as well.
void ReadyParts::Parts::fillLatencyCalls(GlobalListenerCalls& calls) {
    delayTests = DelayTestRunner::create(scope(), inputs.core);
    autoLatency = AutoLatencyService::create(delayTests);
    // The calls go to the global listener, and the weak pointer keeps them from extending the life
    // of the service.
    std::weak_ptr<AutoLatencyService> weak = autoLatency;
    if (!calls.startAutoLatency)
        calls.startAutoLatency = [this, weak] {
            if (auto service = weak.lock())
                service->start(&scope());
        };
    if (!calls.testCurrentProxy)
        calls.testCurrentProxy = [weak](bool force) {
            if (auto service = weak.lock())
                foundation::runDetached(service->testCurrentProxy(force),
                                        QStringLiteral("AutoLatencyService.testCurrentProxy"));
        };
    if (!calls.testCurrentGroup)
        calls.testCurrentGroup = [weak] {
            if (auto service = weak.lock())
                foundation::runDetached(service->testCurrentGroup(),
                                        QStringLiteral("AutoLatencyService.testCurrentGroup"));
        };
}

// Builds the parts in the order they depend on each other, and runs once, through ensureBuilt().
// Closures that capture the Parts object read its members when called, so they may name something
// made further down, such as the import or the latency service. Closures and calls that take a
// member by value need it to exist already, so moving a step can leave them with a null pointer.
void ReadyParts::Parts::build() {
    core::CoreController& core = inputs.core;
    GlobalStateHolder& state = inputs.state;
    AppCloseCoordinator& coordinator = inputs.coordinator;
    const AppPlugins& plugins = inputs.plugins;
    store = std::make_shared<core::ProfileStore>(scope());
    // The generator asks for the configuration through a callback, so it works from the state's
    // current settings and not from a copy made at build time.
    generator = std::make_unique<core::CoreConfigGenerator>(
        *store, core::CoreConfigGenerator::Options{[&state] { return state.config(); }, {}, {}});
    geodata = std::make_unique<core::GeoAssets>(
        core::GeoAssets::Options{core::GeoAssetOptions::standard(), {}, inputs.geodataRevision});
    tunInstaller = std::make_unique<core::CoreHelperInstaller>(commands);
    configLink = std::make_unique<ProfileConfigLink>(core, *store, *generator, *geodata);
    // The closing test is passed as a callback because closing can begin at any time after the
    // controller is made.
    controller = AppController::create(AppControllerServices{
        scope(), state, core, *tunInstaller, *configLink, KeyedTaskRunner::instance(),
        Debouncer::instance(), nullptr, [&coordinator] { return coordinator.isClosing(); }});
    // The state gets a plain pointer and no ownership. The destructor detaches it if it still
    // points to this controller.
    state.attachController(controller.get());
    settings = std::make_unique<screens::settings::SettingsGroupsState>(
        scope(), controller->guard(),
        screens::settings::resetQuestion(&shell::Dialogs::instance()));
    // The home page comes before the import and the latency service, so its actions reach those
    // through the Parts object and check them at the time of use.
    home = std::make_unique<screens::HomePageState>(
        scope(), controller->guard(),
        screens::HomePageState::Actions{
            .updateStatus = [weak = std::weak_ptr(controller)](
                                bool start) { return updateStatus(weak, start); },
            // The import is built after the page state; this runs later.
            .refreshSubscription = [this] { return refreshSubscription(true); },
            .openPlans =
                [shell = inputs.shell] {
                    // The shell and its router are both tested when the user asks for the plans
                    // page; if either is absent the request has no effect.
                    if (shell)
                        if (shell::AppRouter* router = shell->router())
                            router->go(QStringLiteral("/plans"));
                },
            .tunGuideShown = tunGuideShown,
            .markTunGuideShown = markTunGuideShown,
            // The latency service is built after the page state; these run later.
            .testCurrentProxy =
                [this] {
                    if (autoLatency)
                        foundation::runDetached(
                            autoLatency->testCurrentProxy(false),
                            QStringLiteral("AutoLatencyService.testCurrentProxy"));
                },
            .nodeSwitched =
                [this] {
                    if (autoLatency)
                        autoLatency->onNodeSwitched();
                },
            .connectionChanged =
                [this](bool connected) {
                    if (autoLatency)
                        autoLatency->onConnectionChanged(connected);
                },
            .testProxy =
                [this](const core::Proxy& proxy) {
                    if (autoLatency)
                        foundation::runDetached(autoLatency->testProxy(proxy),
                                                QStringLiteral("AutoLatencyService.testProxy"));
                },
            .testProxies =
                [this](QList<core::Proxy> proxies) {
                    if (delayTests)
                        foundation::runDetached(delayTests->testProxiesDelay(std::move(proxies)),
                                                QStringLiteral("DelayTestRunner.testProxiesDelay"));
                }},
        Debouncer::instance(), foundation::Clock::current());
    // The page registry is optional: without one the states are still built, but no page is given
    // them.
    if (inputs.pages) {
        inputs.pages->setState(screens::settings::SettingsScreens::page(), settings.get());
        inputs.pages->setState(QStringLiteral("HomePage"), home.get());
    }
    buildProxiesPages();
    // Each opening of the logs page gets a state of its own over the app's log buffer.
    screens::LogsPages::setAppFactory([this] {
        // This factory captures the Parts object and the pages outside can call it at any time, so
        // the destructor replaces it with an empty one.
        screens::LogsPageState::Options options;
        options.downloadsDirectory = [] {
            return foundation::AppPath::instance().downloadsDirPath();
        };
        options.showExportSuccess = [] {
            const auto texts = l10n::AppTexts::current();
            // The texts are parameters of this coroutine and not captures. The closure is a
            // temporary that is gone after this statement, whereas parameters are copied into the
            // frame and last until the dialog has been answered.
            foundation::runDetached(
                [](QString message, QString title) -> QCoro::Task<> {
                    auto asking = shell::Dialogs::instance().tipDialog(message, title);
                    co_await std::move(asking);
                }(texts->exportSuccess(), texts->tip()),
                QStringLiteral("exportSuccess"));
        };
        return std::make_unique<screens::LogsPageState>(scope(), controller->guard(),
                                                        std::move(options));
    });
    eventListener = std::make_shared<AppCoreEventListener>(controller);

    // The result may be null, so the start-up work and the window layer each test it and leave
    // their setter empty in that case.
    launchAtStartup =
        system::LaunchAtStartup::createForPlatform(QCoreApplication::applicationFilePath());

    linkSource = system::LinkSource::createForPlatform(inputs.arguments);
    // The service works on a plain pointer to the source, which is declared before it and so is
    // destroyed after it.
    links = std::make_unique<AppLinkService>(linkSource.get());
    panel::SubscriptionDownloader::Options download;
    // The panel configuration is created further down, so the proxies are looked up at each
    // download through the Parts object and not captured here.
    download.proxyUrls = [this] {
        // Until the panel configuration is read there is no proxy: the direct download only.
        return panelConfig && panelConfig->isInitialized() ? panelConfig->proxyUrls()
                                                           : QStringList();
    };
    // A copyable pointer for the closures below, several of which outlive this function. The core
    // itself must outlive the downloader and the import.
    core::CoreController* validator = &core;
    download.validate = [validator](QString text) { return validator->validateConfig(text); };
    // The store is captured as a strong pointer, so a download that finishes late still has
    // somewhere to save.
    download.save = [validator, profiles = store](core::Profile profile, QString text) {
        return panel::SubscriptionDownloader::saveProfileContent(*validator, profiles,
                                                                 std::move(profile), text);
    };
    // A build that pins the panel's authority (the demo panel) also serves the document from it.
    download.trust = panel::EndpointTrust::standard();
    // The link installer and the panel's subscription loader share this one downloader, and with
    // it the same proxies, validation and trust settings.
    auto downloader = std::make_shared<panel::SubscriptionDownloader>(std::move(download));
    auto linkUi =
        std::make_shared<ShellProfileLinkUi>(controller, inputs.shell, inputs.primaryColor);
    linkInstaller = std::make_shared<ProfileLinkInstaller>(scope(), store, linkUi, downloader);
    // This must come before the subscription services are registered: they are given the pointer's
    // value at that moment, unlike the proxy lookup above, which reads the member later.
    panelConfig =
        panel::XBoardConfig::create(panelRegistry, std::make_shared<panel::ConfigFileLoader>());
    panel::registerAccountServices(*panelRegistry);
    // True when a start time is set and lies strictly before the present. With a start of 1000 and
    // a clock at 1500 the proxy counts as running; with both at 1500, or with no start time, it
    // doesn't. The import and the account share this test.
    const std::function<bool()> proxyRunning = [&state] {
        return state.startTime &&
               state.startTime->count() < foundation::Clock::current().nowMicros();
    };
    panel::registerSubscriptionServices(
        *panelRegistry,
        panel::subscriptionContentLoader(downloader, encryptedSubscriptionRoad(panelConfig)));
    // The import holds the store and the registry strongly, since it can't work without them, but
    // the controller weakly. If the controller goes during an import, applying the profile and
    // changing the proxy's status become empty steps.
    profileImport = panel::ProfileImportService::create(
        {.scope = &scope(),
         .store = store,
         .fetchContent = [registry =
                              panelRegistry] { return panel::fetchSubscriptionContent(registry); },
         .fetchUsage = [registry =
                            panelRegistry] { return panel::fetchSubscriptionUsage(registry); },
         .save =
             [validator, profiles = store](core::Profile profile, QString text) {
                 return panel::SubscriptionDownloader::saveProfileContent(
                     *validator, profiles, std::move(profile), std::move(text));
             },
         .applyProfile = [weak = std::weak_ptr(controller)]() -> QCoro::Task<> {
             if (auto c = weak.lock()) {
                 auto applying = c->applyProfile(true);
                 co_await std::move(applying);
             }
         },
         .updateStatus =
             [weak = std::weak_ptr(controller)](bool start) { return updateStatus(weak, start); },
         .proxyRunning = proxyRunning,
         .clock = nullptr});
    // Its import runs unforced, while the home page's refresh and the refresh after payment pass
    // true. Stopping the proxy is the same status call as elsewhere, with false.
    account = panel::UserAuthController::create(
        {.scope = scope(),
         .registry = panelRegistry,
         .storage = [] { return panel::xboardStorage(); },
         .profiles = store,
         .stopProxy = [weak = std::weak_ptr(controller)] { return updateStatus(weak, false); },
         .proxyRunning = proxyRunning,
         .importSubscription = [this] { return refreshSubscription(false); }});
    // This choice decides some of what follows: the invite page, the plans and the order source
    // are set up only when the start-up is a PanelAppStartup. The registry, configuration and
    // account must all exist by now.
    panel = plugins.panelStartup
                ? plugins.panelStartup(scope())
                : std::make_shared<PanelAppStartup>(scope(), panelRegistry, panelConfig, account);
    initializationPage = std::make_unique<panel::InitializationPageState>(
        scope(), controller->guard(),
        panel::InitializationPageState::Actions{
            [weak = std::weak_ptr<PanelStartup>(panel)]() -> QCoro::Task<> {
                const auto startup = weak.lock();
                if (!startup)
                    co_return;
                // Retry belongs to PanelAppStartup and isn't part of the PanelStartup interface.
                // For a plug-in's start-up the nearest thing is to run its initialisation again.
                if (auto real = std::dynamic_pointer_cast<PanelAppStartup>(startup)) {
                    auto retrying = real->retry();
                    co_await std::move(retrying);
                    co_return;
                }
                auto running = startup->ensureInitialized();
                co_await std::move(running);
            }});
    // QML reaches the state through this plain pointer, while these parts remain its owner.
    panel::PanelScreens::setAppInstance(initializationPage.get());
    subscriptionCards = subscriptionCardState(scope(), account, panelRegistry, inputs.shell);
    panel::SubscriptionCards::setAppInstance(subscriptionCards.get());
    support = std::make_unique<panel::SupportParts>(scope(), controller->guard(), panelRegistry,
                                                    inputs.pages.data());
    // The invite page, over the controller the panel start-up registered.
    if (std::dynamic_pointer_cast<PanelAppStartup>(panel)) {
        // The controller is fetched from the registry at this point, so the start-up that
        // registers it has to be constructed first.
        panel::InvitePageState::Actions invite;
        invite.controller = panelRegistry->get<panel::InviteController>();
        invite.website = []() -> QCoro::Task<QString> {
            panel::ConfigFileLoader loader;
            auto reading = loader.website();
            co_return co_await std::move(reading);
        };
        invite.copyText = [](const QString& text) { system::Clipboard::system().setText(text); };
        invitePage = std::make_unique<panel::InvitePageState>(scope(), controller->guard(),
                                                              std::move(invite));
        if (inputs.pages)
            inputs.pages->setState(QStringLiteral("InvitePage"), invitePage.get());
        plans = std::make_unique<panel::PlansParts>(panel::PlansParts::Options{
            .scope = scope(),
            .guard = controller->guard(),
            .registry = panelRegistry,
            .pages = inputs.pages.data(),
            .router = [shell = inputs.shell]() -> shell::AppRouter* {
                return shell ? shell->router() : nullptr;
            },
            .refreshAfterPayment = [this, weak = std::weak_ptr(account)]() -> QCoro::Task<> {
                // The account is held until its refresh is done. It is handed the import as a
                // callback, forced here so that a purchase leads to a fresh subscription document.
                if (const auto owner = weak.lock()) {
                    auto refreshing =
                        owner->refreshAfterPayment([this] { return refreshSubscription(true); });
                    co_await std::move(refreshing);
                }
            },
            .balance = [this]() -> std::optional<qint64> {
                // With no user loaded the result is empty and not zero, so the page can tell an
                // unknown balance from an account with no money in it.
                const std::optional<panel::DomainUser> user =
                    scope().read(panel::xboardUserInfoProvider);
                return user ? std::optional(user->balanceInCents) : std::nullopt;
            }});
    }
    // The traffic page over the panel's traffic records; the order pages over its orders.
    panel::registerTrafficServices(*panelRegistry);
    trafficLogPage = std::make_unique<panel::TrafficLogPageState>(
        scope(), controller->guard(),
        panel::TrafficLogPageState::Actions{panel::trafficRepositorySource(*panelRegistry)});
    if (inputs.pages)
        inputs.pages->setState(QStringLiteral("TrafficLogPage"), trafficLogPage.get());
    // The source is a global setting that the order pages read, so the destructor replaces it with
    // an empty one.
    if (std::dynamic_pointer_cast<PanelAppStartup>(panel))
        panel::OrderPages::setAppSource(panel::OrderPagesSource::over(
            panel::panelServiceSource<panel::OrdersRepository>(*panelRegistry)));
    loginPage = std::make_unique<panel::LoginPageState>(
        scope(), controller->guard(),
        panel::loginPageActions(account,
                                [weak = std::weak_ptr<PanelStartup>(panel)]() -> QCoro::Task<> {
                                    // The sign-in page can run the panel's initialisation itself.
                                    // It holds the start-up weakly, and the step is skipped if the
                                    // start-up has gone.
                                    if (const auto startup = weak.lock()) {
                                        auto running = startup->ensureInitialized();
                                        co_await std::move(running);
                                    }
                                }));
    if (inputs.pages)
        inputs.pages->setState(QStringLiteral("LoginPage"), loginPage.get());
    registerPage = std::make_unique<panel::RegisterPageState>(
        scope(), controller->guard(), panel::registerPageActions(account, panelRegistry));
    resetPasswordPage = std::make_unique<panel::ResetPasswordState>(
        scope(), controller->guard(), panel::ResetPasswordState::Mode::email, QString(),
        panel::resetPasswordActions(account));
    if (inputs.pages) {
        inputs.pages->setState(QStringLiteral("RegisterPage"), registerPage.get());
        inputs.pages->setState(QStringLiteral("ResetPasswordPage"), resetPasswordPage.get());
    }
    accountPage = std::make_unique<panel::AccountPageState>(scope(), controller->guard(),
                                                            panel::accountPageActions(account));
    if (inputs.pages)
        inputs.pages->setState(QStringLiteral("AccountPage"), accountPage.get());
    // Called when the panel's services and account are in place but before the update checker, the
    // dialogs and the tools page exist. A plug-in can still adjust the registry here, but can't
    // count on those later parts.
    if (plugins.panelBuilt)
        plugins.panelBuilt(scope(), panelRegistry, account);
    updates = plugins.updateChecker ? plugins.updateChecker(scope())
                                    : updateCheckerFor(scope(), state, panelConfig);
    dialogs =
        plugins.startupDialogs ? plugins.startupDialogs() : std::make_shared<ShellStartupDialogs>();
    // Has to stay below the update checker and the dialogs, because the tools page takes weak
    // copies of both as it is built.
    buildTools();

    StartupServices startup(scope(), controller, dialogs);
    startup.takeOverToolkitErrors = [] {
        // Errors from QML go to the app's log as warnings, for instance "exception: x is not
        // defined stack: qrc:/Main.qml:12". The handler captures nothing, so it stays valid after
        // these parts are gone.
        StartupErrorHooks::setUiErrorHandler([](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                foundation::AppLogger::log(QStringLiteral("exception: ") + error.description() +
                                               QStringLiteral(" stack: ") + error.url().toString() +
                                               u':' + QString::number(error.line()),
                                           foundation::LogLevel::warning);
        });
    };
    // Left empty where the platform offers no launch at start-up, so the start-up work can see
    // that there is nothing to set.
    if (launchAtStartup)
        startup.setLaunchAtStartup = [this](bool enabled) { return launchAtStartup->set(enabled); };
    startup.window = inputs.windowService;
    startup.isStoreAvailable = [] { return core::CorePreferences::instance().isStoreAvailable(); };
    startup.preferencesStoreFile = [] { return foundation::KeyValueStore::sharedPath(); };
    startup.closeApp = [&coordinator] { return coordinator.close(); };
    // The panel's profile has no link of its own: a due profile is brought up to date by the
    // subscription import, for a signed-in user only.
    startup.updateDueProfiles = [this](QList<core::Profile>) -> QCoro::Task<> {
        // The list of due profiles is ignored, because the import works from the panel and not
        // from a profile's own address. The sign-in state is read when the work runs, so a user
        // who has signed out since the build is skipped.
        if (!scope().read(xboardAuthStateProvider).authenticated)
            co_return;
        auto importing = refreshSubscription(false);
        co_await std::move(importing);
    };
    startup.cleanUpStore = [this, &core, &state]() -> QCoro::Task<> {
        // The ids are gathered before the first await and handed over by move, so the clean-up
        // works from the profiles known at this moment, whatever changes while it runs.
        QList<QString> ids;
        for (const core::Profile& profile : *scope().read(profilesProvider))
            ids << profile.id;
        auto shaking = store->shakingStore(std::move(ids), state.configLoadedFromStore, core);
        co_await std::move(shaking);
    };

    RootAppServices root(scope());
    // The start-up services are moved away here, so any further setting must be made above this
    // line.
    root.startupWork = AppStartupWork::create(std::move(startup));
    // A plain pointer to a service that these parts own; the root work is declared after the links
    // and so is destroyed before them.
    root.links = links.get();
    // The installer is captured as a strong pointer, and the install runs detached because the
    // handler can't wait for it.
    root.linkHandler = [installer = linkInstaller](const QString& url) {
        foundation::runDetached(installer->install(url), QStringLiteral("install-config"));
    };
    root.panel = panel;
    root.updates = updates;
    root.dialogs = dialogs;
    rootWork = RootAppWork::create(std::move(root));

    // A plug-in may supply some of the listener's calls. Those are kept, and the checks below fill
    // in just the empty ones.
    GlobalListenerCalls listenerCalls =
        plugins.listenerCalls ? plugins.listenerCalls(scope()) : GlobalListenerCalls{};
    fillLatencyCalls(listenerCalls);
    if (!listenerCalls.showRelogin)
        listenerCalls.showRelogin = [this] {
            foundation::runDetached(panel::showRelogin(scope(), account),
                                    QStringLiteral("ReloginDialog"));
        };
    if (!listenerCalls.checkSubscriptionStatus)
        listenerCalls.checkSubscriptionStatus = [this] {
            panel::checkSubscriptionStatus(scope(), foundation::Clock::current().now());
        };
    if (!listenerCalls.checkSubscriptionAfterStartup)
        listenerCalls.checkSubscriptionAfterStartup = [this] {
            // The listener drops its own timers when disposed; this one stops with these parts.
            subscriptionCheckTimer =
                foundation::Clock::current().singleShot(std::chrono::seconds(3), [this] {
                    // The clock is read when the timer fires, so an expiry that falls within the
                    // three seconds of waiting is judged by the later time.
                    panel::checkSubscriptionStatus(scope(), foundation::Clock::current().now());
                });
        };
    // Comes last because it is given the finished set of calls; a call filled in after this would
    // not reach it.
    globalListener = std::make_unique<GlobalListener>(scope(), listenerCalls);
}

// Registers the factories for the core and window layers without building anything yet. With no
// shell there is nowhere to place the layers, and the method returns.
void ReadyParts::Parts::setLayers() {
    if (!inputs.shell)
        return;
    shell::ReadyLayers& layers = inputs.shell->layers();
    auto& s = scope();
    core::CoreController& core = inputs.core;
    layers.set(ReadyLayer::core, [this, &s, &core]() -> std::shared_ptr<void> {
        // A layer can be requested before onReady() has run, so each factory makes sure the parts
        // exist before reading any of them.
        ensureBuilt();
        // Taken after the build, since a weak pointer made from the empty member would stay empty.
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
        calls.startLog = [&core] { core.startLog(); };
        calls.stopLog = [&core] { core.stopLog(); };
        // The manager shares the event listener made in build() and connects it to the
        // process-wide source of core events.
        auto manager = std::make_shared<CoreManager>(s, calls, eventListener,
                                                     core::CoreEventManager::instance());
        manager->mount();
        return manager;
    });
    layers.set(ReadyLayer::window, [this, &s]() -> std::shared_ptr<void> {
        ensureBuilt();
        // Stays empty when launching at start-up isn't supported, which tells the manager that
        // there is no setter to call.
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

// Passes the initialisation status and the sign-in state from the scope to the shell. The closures
// hold the shell through a QPointer, so a change that arrives after the shell has gone is ignored.
void ReadyParts::Parts::followShellInputs() {
    if (!inputs.shell)
        return;
    QPointer<shell::AppShell> shell = inputs.shell;
    shellInputs.push_back(scope().listen(
        initializationStatusProvider,
        [shell](const auto&, InitializationStatus status) {
            // The shell takes the status as text, which is the enumerator's own name. Renaming an
            // enumerator therefore changes what the shell receives.
            if (shell)
                shell->setInitializationStatus(
                    QString::fromLatin1(boost::describe::enum_to_string(status, "")));
        },
        true));
    shellInputs.push_back(scope().listen(
        xboardAuthStateProvider,
        [shell](const auto&, const PanelSignInState& state) {
            // Until the sign-in state is initialised its authenticated flag says nothing yet.
            // Passing it on would make the shell treat a user who is still being checked as signed
            // out.
            if (!shell || !state.initialized)
                return;
            shell->setAuthState(state.authenticated ? QStringLiteral("authenticated")
                                                    : QStringLiteral("unauthenticated"));
        },
        true));
}

// Lets the layer factories and onReady() ask for the parts in any order. The controller serves as
// the mark and is set early in build(), so a call made from within the build would return with
// later parts still missing.
void ReadyParts::Parts::ensureBuilt() {
    if (!controller)
        build();
}

// Starts the work that was put off until something is on the screen. The call arrives through the
// event queue, so stop() may have run since the frame was drawn, and the flag is tested again.
void ReadyParts::Parts::afterFirstFrame() {
    if (stopped)
        return;
    foundation::runDetached(rootWork->runFirstFrameWork(), QStringLiteral("first-frame work"));
    globalListener->afterFirstFrame();
}

// Builds if no layer has done so yet, then mounts the root work and the global listener before
// waiting for a frame, so both are in place when the deferred work starts.
void ReadyParts::Parts::onReady() {
    if (stopped)
        return;
    ensureBuilt();
    rootWork->mount();
    globalListener->mount();
    // Without a window no frame will ever come, so the deferred work starts immediately.
    if (!inputs.window) {
        afterFirstFrame();
        return;
    }
    // The scene graph can emit this signal from its render thread. The queued connection with the
    // window as context moves the handler to the window's own thread, where the parts may be used.
    firstFrame = QObject::connect(
        inputs.window, &QQuickWindow::frameSwapped, inputs.window,
        [this] {
            // Several frames may be queued before the first call arrives.
            if (!firstFrame)
                return;
            // Disconnecting stops new signals, but calls already queued can still arrive; the
            // emptied connection is what turns those away.
            QObject::disconnect(firstFrame);
            firstFrame = {};
            afterFirstFrame();
        },
        Qt::QueuedConnection);
    // An idle window may not draw again by itself, so a repaint is requested to make sure a frame
    // follows.
    inputs.window->update();
}

// Just stores the inputs; the parts are built later, after start().
ReadyParts::ReadyParts(ReadyInputs inputs) : m(std::make_unique<Parts>(std::move(inputs))) {}

// Stops the running work first, then withdraws what the pages and other global holders were given
// while the objects behind it still exist. The remaining members go afterwards, in reverse order
// of declaration.
ReadyParts::~ReadyParts() {
    stop();
    // The registry holds plain pointers to the states, so the names are removed before the states
    // are destroyed.
    if (m->inputs.pages) {
        m->inputs.pages->removeState(screens::settings::SettingsScreens::page());
        m->inputs.pages->removeState(QStringLiteral("HomePage"));
        m->inputs.pages->removeState(screens::settings::SettingsScreens::toolsPage());
        m->inputs.pages->removeState(screens::ProxiesScreens::proxiesPage());
        m->inputs.pages->removeState(screens::ProxiesScreens::providersPage());
        m->inputs.pages->removeState(QStringLiteral("LoginPage"));
        m->inputs.pages->removeState(QStringLiteral("RegisterPage"));
        m->inputs.pages->removeState(QStringLiteral("ResetPasswordPage"));
        m->inputs.pages->removeState(QStringLiteral("AccountPage"));
        m->inputs.pages->removeState(QStringLiteral("TrafficLogPage"));
    }
    panel::OrderPages::setAppSource({});
    m->support.reset();
    // The shared pointer that QML reads is cleared before the state it refers to is freed on the
    // next line.
    panel::SubscriptionCards::setAppInstance(nullptr);
    m->subscriptionCards.reset();
    m->plans.reset();
    screens::LogsPages::setAppFactory({});
    // The state may have been given another controller in the meantime. It is detached only if it
    // still points to this one, so that a successor isn't dropped.
    if (m->controller && m->inputs.state.appController() == m->controller.get())
        m->inputs.state.attachController(nullptr);
}

// Does nothing if the parts already wait for the shell, are already built and running, or have
// been stopped.
void ReadyParts::start() {
    if (m->readyWatch || m->rootWork || m->stopped)
        return;
    // The layers are set before the shell's phase is looked at, so that their factories are in
    // place by the time it becomes ready.
    m->setLayers();
    m->followShellInputs();
    // Without a shell, or with one that is ready already, no phase change would follow to wait
    // for.
    if (!m->inputs.shell || m->inputs.shell->ready()) {
        m->onReady();
        return;
    }
    m->readyWatch = QObject::connect(m->inputs.shell, &shell::AppShell::bootstrapPhaseChanged,
                                     m->inputs.shell, [this] {
                                         // The signal comes with each change of phase, so the
                                         // phases before ready are passed over and the connection
                                         // is kept.
                                         if (!m->inputs.shell->ready())
                                             return;
                                         // Disconnected before the work begins, so a later phase
                                         // change can't run onReady() a second time.
                                         QObject::disconnect(m->readyWatch);
                                         m->onReady();
                                     });
}

// Can be called more than once, and the destructor calls it again. The flag is set first, so a
// ready or first-frame handler that still gets through returns without doing anything.
void ReadyParts::stop() {
    m->stopped = true;
    // The check after start-up reads the scope these parts hold.
    m->subscriptionCheckTimer.cancel();
    if (m->readyWatch)
        QObject::disconnect(m->readyWatch);
    if (m->firstFrame)
        QObject::disconnect(m->firstFrame);
    // There is no root work if the shell never became ready and no layer was built.
    if (m->rootWork)
        m->rootWork->unmount();
    m->shellInputs.clear();
}

// Has an effect only with PanelAppStartup. The cast gives null for a plug-in's start-up and also
// when nothing has been built yet.
void ReadyParts::closeHttpClients() {
    if (auto real = std::dynamic_pointer_cast<PanelAppStartup>(m->panel))
        real->closeHttpClients();
}

// Null until the parts are built, so callers have to check the result.
std::shared_ptr<AppController> ReadyParts::controller() const {
    return m->controller;
}

} // namespace norvane::app
