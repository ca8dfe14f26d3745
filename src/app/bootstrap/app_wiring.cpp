#include "app/bootstrap/app_wiring.h"

#include "app/app_info.h"
#include "app/bootstrap/single_instance_lock.h"
#include "core/core_controller.h"
#include "core/core_service.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/app_path.h"
#include "l10n/app_texts.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>

namespace norvane::app::wiring {

namespace {

std::optional<core::Config>& heldSlot() {
    static std::optional<core::Config> config;
    return config;
}

std::optional<int> leadingNumber(const QString& text) {
    bool ok = false;
    const int value = text.section(u'.', 0, 0).toInt(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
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
}

QCoro::Task<> loadLocal() {
    auto loaded = loadLocalState(localStateSteps());
    co_await std::move(loaded);
}

QCoro::Task<> initGlobalState(int) { return loadLocal(); }

QCoro::Task<> loadTexts(l10n::Locale locale) {
    auto loading = l10n::AppTexts::load(std::move(locale));
    co_await std::move(loading);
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

QCoro::Task<> initCore(int version) {
    auto dataDir = foundation::dataDirPath();
    QString home = co_await std::move(dataDir);
    auto initialized = core::CoreController::instance().initCore(version, std::move(home));
    co_await std::move(initialized);
}

QCoro::Task<> startListener() {
    auto started = core::CoreController::instance().startListener();
    co_await std::move(started);
}

// Until the configuration generation exists: the core settings themselves as the raw
// configuration, which is what the service entry has of its own.
QCoro::Task<QString> setupConfig(core::TolvekConfig config) {
    core::SetupParams params;
    params.testUrl = heldConfig().appSetting.testUrl;
    params.rawConfig = foundation::toJson(config);
    auto answer = core::CoreController::instance().setupConfig(foundation::toJson(params));
    co_return co_await std::move(answer);
}

} // namespace

std::optional<int> readOsMajorVersion() {
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    if (current.majorVersion() > 0)
        return current.majorVersion();
    if (auto release = leadingNumber(QSysInfo::productVersion()))
        return release;
    return leadingNumber(QSysInfo::kernelVersion());
}

core::Config heldConfig() { return heldSlot().value_or(core::Config{}); }

void holdConfig(core::Config config) { heldSlot() = std::move(config); }

LocalStateSteps localStateSteps() {
    LocalStateSteps steps;
    steps.holdConfig = holdConfig;
    steps.heldConfig = heldConfig;
    steps.platformLocales = l10n::platformPreferredLocales;
    steps.loadTexts = loadTexts;
    return steps;
}

BootstrapDependencies bootstrapDependencies(std::shared_ptr<WindowAccess> window) {
    BootstrapDependencies deps;
    deps.resolvePaths = resolvePaths;
    deps.osMajorVersion = osMajorVersion;
    deps.acquireInstanceLock = [] { return acquireOrExit(SingleInstanceLock::instance(), exitAtOnce); };
    deps.initGlobalState = initGlobalState;
    deps.setUpWindow = [window](int version) { return setUpWindow(window, version); };
    deps.showEmergencyWindow = [window] { return showEmergency(window); };
    return deps;
}

CloseServices closeServices(std::shared_ptr<WindowAccess> window) {
    CloseServices services;
    services.core = &core::CoreService::instance();
    services.windowServiceExists = window && window->service;
    services.releaseLock = releaseLock;
    services.channel = &NativeWindowChannel::instance();
    return services;
}

BackgroundServiceSteps backgroundServiceSteps() {
    BackgroundServiceSteps steps;
    steps.loadLocalState = loadLocal;
    steps.heldConfig = heldConfig;
    steps.startCore = startCore;
    steps.osMajorVersion = osMajorVersion;
    steps.initCore = initCore;
    steps.startUpdateTasks = startListener;
    steps.setupConfig = setupConfig;
    return steps;
}

} // namespace norvane::app::wiring
