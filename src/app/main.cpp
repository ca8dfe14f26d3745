#include "app/bootstrap/app_bootstrap_controller.h"
#include "app/bootstrap/app_close_coordinator.h"
#include "app/bootstrap/app_close_steps.h"
#include "app/bootstrap/app_lifecycle_handler.h"
#include "app/bootstrap/app_wiring.h"
#include "app/bootstrap/background_service.h"
#include "app/bootstrap/bootstrap_event_log.h"
#include "app/bootstrap/native_window_channel.h"
#include "app/bootstrap/quick_window_setup_host.h"
#include "app/bootstrap/quit_request_router.h"
#include "app/bootstrap/startup_error_hooks.h"
#include "app/controllers/app_root.h"
#include "app/controllers/system_state_link.h"
#include "app/shell_binding.h"
#include "app/state/global_state_holder.h"
#include "core/core_service.h"
#include "foundation/async/task_util.h"
#include "foundation/log/app_logger.h"
#include "l10n/app_texts.h"
#include "shell/widgets/title_strip_control.h"
#include "system/quick_window_host.h"
#include "system/window_event_handler.h"
#include "system/window_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include <cstring>

namespace {

using namespace norvane;
using app::GuardedApplication;

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("ORVIX"));
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
}

// The host's side of "terminateApplication": the loop ends once the answer is back, so the
// shutdown's last step completes first.
QCoro::Task<> endProcessAfterAnswer(QString) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    co_return;
}

void dispatchQuitRequest() {
    foundation::runDetached(
        app::NativeWindowChannel::instance().dispatch(app::NativeWindowChannel::shouldTerminate),
        QStringLiteral("NativeWindowChannel.shouldTerminate"));
}

// The `_service` entry: the core set up from the stored settings, without a window. SIGTERM and
// SIGINT end it after the core has been stopped.
QCoro::Task<> stopServiceAndQuit() {
    auto& core = core::CoreService::instance();
    auto shutdown = core.shutdown();
    co_await std::move(shutdown);
    auto released = core.releaseServer();
    co_await std::move(released);
    QCoreApplication::exit(0);
}

QCoro::Task<> startService(foundation::ContainerScope& scope, QStringList arguments) {
    try {
        auto service = app::runBackgroundService(std::move(arguments),
                                                 app::wiring::backgroundServiceSteps(scope));
        co_await std::move(service);
    } catch (...) {
        foundation::AppLogger::log(QStringLiteral("background service failed to start: ") +
                                       foundation::describeError(std::current_exception()),
                                   foundation::LogLevel::error);
        QCoreApplication::exit(1);
    }
}

int runService(int argc, char* argv[]) {
    GuardedApplication<QCoreApplication> application(argc, argv);
    nameApplication();
    app::wiring::installHeldConfig();
    app::wiring::installQuarantineRecorder();
    foundation::ContainerScope rootScope;
    app::QuitRequestRouter quit([] {
        foundation::runDetached(stopServiceAndQuit(), QStringLiteral("background service stop"));
    });
    quit.watchTerminationSignals();
    foundation::runDetached(startService(rootScope, QCoreApplication::arguments().mid(2)),
                            QStringLiteral("background service"));
    return QCoreApplication::exec();
}

int runApp(int argc, char* argv[]) {
    app::globalState().isService = false;
    GuardedApplication<QApplication> application(argc, argv);
    nameApplication();
    app::wiring::installHeldConfig();
    app::wiring::installQuarantineRecorder();

    // Everything below runs inside the guard: events through the guarded application, detached
    // work through the unhandled-error sink, both recorded in the start-up log.
    foundation::runDetached(app::BootstrapEventLog::instance().open(),
                            QStringLiteral("BootstrapEventLog.open"));
    app::StartupErrorHooks::installUnhandledHook();

    // The start-up screen speaks Chinese (China) until the stored locale is loaded.
    foundation::runDetached(l10n::AppTexts::load(l10n::Locale(QStringLiteral("zh"), std::nullopt,
                                                              QStringLiteral("CN"))),
                            QStringLiteral("start-up texts"));

    foundation::ContainerScope rootScope;
    auto stateLink = std::make_shared<app::SystemStateLink>(
        rootScope, foundation::Debouncer::instance(), app::wiring::systemControllerCalls());

    // The shell's facades exist before the root view takes them; they follow the app's
    // containers once the global state is loaded.
    app::ShellBinding shellBinding;

    auto window = std::make_shared<app::wiring::WindowAccess>();
    app::AppBootstrapController bootstrap(app::wiring::bootstrapDependencies(
        window, [&shellBinding, &rootScope] { shellBinding.follow(rootScope); }));
    app::AppBootstrapController::setAppInstance(&bootstrap);

    QQmlApplicationEngine engine;
    // The app's QML modules are linked in; their files lie in the resources under their URIs.
    engine.addImportPath(QStringLiteral("qrc:/"));
    app::StartupErrorHooks::installUiHook(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &application,
        [](const QUrl& url) {
            foundation::AppLogger::log(QStringLiteral("failed to load ") + url.toString(),
                                       foundation::LogLevel::error);
            app::StartupErrorHooks::recordUiError();
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Norvane/App/qml/Main.qml")));

    auto* quickWindow = engine.rootObjects().isEmpty()
                            ? nullptr
                            : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    // Both go before the engine destroys the window: the host filters the window's events and
    // must not see those of a window half destroyed.
    std::unique_ptr<system::QuickWindowHost> host;
    std::unique_ptr<system::WindowService> windowService;
    std::unique_ptr<system::WindowEventHandler> windowEvents;
    if (quickWindow) {
        host = std::make_unique<system::QuickWindowHost>(quickWindow);
        windowService = std::make_unique<system::WindowService>(host.get());
        windowEvents = std::make_unique<system::WindowEventHandler>(windowService.get(), stateLink);
        shell::TitleStripControl::setWindowHost(host.get());
        shellBinding.root().setActions(
            std::make_shared<app::WindowShellActions>(stateLink, windowService.get()));
        shellBinding.root().layers().set(shell::ReadyLayer::hotkey,
                                         app::wiring::hotkeyLayer(stateLink, windowService.get()));
        shellBinding.root().layers().set(shell::ReadyLayer::connectivity,
                                         app::wiring::connectivityLayer(stateLink));
        shellBinding.root().layers().set(shell::ReadyLayer::appState,
                                         app::wiring::appStateLayer(rootScope));
        shellBinding.root().layers().set(
            shell::ReadyLayer::tray,
            app::wiring::trayLayer(rootScope, stateLink, windowService.get()));
        window->service = windowService.get();
        window->setupHost =
            std::make_shared<app::QuickWindowSetupHost>(quickWindow, windowService.get());
    }

    // The app controller and the start-up work, built once the bootstrap is ready.
    app::AppRoot appRoot({rootScope, &shellBinding.root(), quickWindow, windowService.get(),
                          app::wiring::systemNetwork(),
                          [&shellBinding] { return shellBinding.theme().primary(); },
                          QCoreApplication::arguments()});
    appRoot.start();

    app::AppCloseCoordinator::install(std::make_shared<app::AppCloseCoordinator>(
        app::closeSteps(app::wiring::closeServices(window))));
    auto& channel = app::NativeWindowChannel::instance();
    channel.setHost(endProcessAfterAnswer);
    channel.addListener(std::make_shared<app::CloseOnTerminateListener>(app::wiring::closeApp));

    app::QuitRequestRouter quit(dispatchQuitRequest);
    quit.interceptQuitEvents();
    quit.watchTerminationSignals();

    app::AppLifecycleHandler lifecycle(app::AppLifecycleHandler::Hooks{
        app::wiring::savePreferencesInBackground, {}, app::wiring::closeApp});
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &application,
                     [&lifecycle](Qt::ApplicationState state) {
                         foundation::runDetached(
                             lifecycle.onStateChange(app::AppLifecycleHandler::fromQt(state)),
                             QStringLiteral("AppLifecycleHandler"));
                     });

    const int status = QApplication::exec();
    app::AppBootstrapController::setAppInstance(nullptr);
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "_service") == 0)
        return runService(argc, argv);
    return runApp(argc, argv);
}
