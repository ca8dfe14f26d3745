#include "app/controllers/app_controller.h"

#include "app/controllers/group_builder.h"
#include "app/controllers/retry_until.h"
#include "app/state/app_state_providers.h"
#include "app/state/delay_data_source.h"
#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "app/state/state_operations.h"
#include "core/core_errors.h"
#include "foundation/async/periodic_task.h"
#include "foundation/async/task_util.h"
#include "foundation/files/background_job.h"
#include "foundation/log/app_logger.h"
#include "foundation/log/message_queue.h"

#include <QCoreApplication>
#include <QThread>

namespace norvane::app {

using foundation::AppLogger;
using foundation::FunctionTag;
using foundation::LogLevel;
using foundation::TaskTicket;
namespace runner_keys = foundation::runner_keys;

namespace {

QString describe(const std::exception_ptr& error) {
    return foundation::describeError(error);
}

void warn(const QString& text) {
    AppLogger::log(text, LogLevel::warning);
}

// A task's failure, empty once it succeeded (a task cannot carry an exception_ptr itself).
struct Failure {
    std::exception_ptr error;
};

template <typename T> QCoro::Task<Failure> failureOf(QCoro::Task<T> task) {
    Failure failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure.error = std::current_exception();
    }
    co_return failure;
}

} // namespace

std::shared_ptr<AppController> AppController::create(AppControllerServices services) {
    return std::shared_ptr<AppController>(new AppController(std::move(services)));
}

AppController::AppController(AppControllerServices services)
    : m_services(std::move(services)),
      m_loading([this](bool value) { m_services.scope.set(loadingProvider, value); }) {}

AppController::~AppController() = default;

bool AppController::isClosing() const {
    return m_services.isClosing && m_services.isClosing();
}

foundation::Clock& AppController::clock() const {
    return m_services.clock ? *m_services.clock : foundation::Clock::current();
}

// A timer callback that does nothing once the controller is gone.
template <typename F> std::function<void()> AppController::weakly(F action) {
    return [weak = weak_from_this(), action = std::move(action)]() mutable {
        if (auto self = weak.lock())
            action(*self);
    };
}

QCoro::Task<> AppController::runSerial(const QString& key, foundation::KeyedTaskRunner::Step body) {
    auto run = m_services.runner.run(key, std::move(body));
    const foundation::TaskResult result = co_await std::move(run);
    result.rethrowIfFailure();
}

QCoro::Task<> AppController::runSerial(const QString& key, Body body) {
    foundation::KeyedTaskRunner::Step step = [self = shared_from_this(), body](TaskTicket ticket) {
        return ((*self).*body)(std::move(ticket));
    };
    return runSerial(key, std::move(step));
}

// ---------------------------------------------------------------- proxy lifecycle

QCoro::Task<> AppController::updateStatus(bool isStart) {
    if (isClosing())
        co_return;
    auto run = runSerial(runner_keys::vpnLifecycle,
                         isStart ? &AppController::startBody : &AppController::stopBody);
    co_await std::move(run);
}

QCoro::Task<> AppController::toggleStart() {
    return updateStatus(!m_services.scope.read(isStartProvider));
}

QCoro::Task<> AppController::startBody(TaskTicket ticket) {
    if (isClosing())
        co_return;
    auto self = shared_from_this();
    QList<UpdateTask> ticks{[self]() -> QCoro::Task<> {
                                self->updateRunTime();
                                co_return;
                            },
                            [self]() { return self->updateTraffic(); }};
    auto starting = startUpdateTasks(std::move(ticks));
    co_await std::move(starting);
    if (!ticket.isCurrent())
        co_return;

    std::optional<qint64> modified;
    if (const auto profile = currentProfile()) {
        auto reading = m_services.configLink.lastModified(*profile);
        modified = co_await std::move(reading);
        if (!ticket.isCurrent())
            co_return;
    }
    if (modified && m_lastAppliedProfileTime && *m_lastAppliedProfileTime < *modified) {
        applyProfileDebounced(false);
        co_return;
    }
    addCheckIpNum();
}

QCoro::Task<> AppController::stopBody(TaskTicket ticket) {
    if (isClosing())
        co_return;
    auto stopping = stopListening();
    co_await std::move(stopping);
    if (!ticket.isCurrent())
        co_return;
    m_services.core.resetTraffic();
    clearTraffics();
    m_services.scope.set(totalTrafficProvider, Traffic{});
    m_services.scope.set(runTimeProvider, std::optional<qint64>{});
    addCheckIpNum();
}

QCoro::Task<> AppController::restartCore() {
    if (isClosing())
        co_return;
    auto run = runSerial(runner_keys::vpnLifecycle, &AppController::restartBody);
    co_await std::move(run);
}

QCoro::Task<> AppController::restartBody(TaskTicket ticket) {
    // The flag silences the report of the disconnect this restart causes; it must not outlive
    // the restart, or the next real crash would go unreported.
    struct Restarting {
        AppController& owner;
        explicit Restarting(AppController& c) : owner(c) {
            owner.m_services.holder.coreRestarting = true;
            owner.m_inLifecycleRun = true;
        }
        ~Restarting() {
            owner.m_services.holder.coreRestarting = false;
            owner.m_inLifecycleRun = false;
        }
    } restarting(*this);

    auto stopping = m_services.core.stopCore();
    co_await std::move(stopping);
    if (isClosing())
        co_return;
    auto connecting = connectCore();
    co_await std::move(connecting);
    auto applying = initCoreAndApply();
    co_await std::move(applying);
    if (!ticket.isCurrent())
        co_return;
    markInitialised(m_services.scope);
    if (m_services.scope.read(isStartProvider)) {
        auto resuming = startUpdateTasks();
        co_await std::move(resuming);
    }
}

QCoro::Task<> AppController::applyPendingRestart() {
    if (!m_restartPending)
        co_return;
    m_restartPending = false;
    if (m_inLifecycleRun) {
        // Inside a lifecycle run a nested restart would wait for that very run: queue it after.
        foundation::runDetached(restartCore(), QStringLiteral("AppController.restartCore"));
        co_return;
    }
    auto restarting = restartCore();
    co_await std::move(restarting);
}

// ---------------------------------------------------------------- core connection and apply

QCoro::Task<> AppController::connectCore() {
    auto& scope = m_services.scope;
    scope.set(coreStatusProvider, CoreStatus::connecting);
    std::exception_ptr failure;
    try {
        auto starting = m_services.core.service().start();
        if (!m_services.holder.isService) {
            auto pause = clock().sleep(connectPause);
            co_await std::move(pause);
        }
        co_await std::move(starting);
        auto settle = clock().sleep(connectPause);
        co_await std::move(settle);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failed start is a disconnected core, not one still connecting.
        scope.set(coreStatusProvider, CoreStatus::disconnected);
        foundation::showMessage(describe(failure));
        std::rethrow_exception(failure);
    }
    scope.set(coreStatusProvider, CoreStatus::connected);
}

QCoro::Task<> AppController::initCoreAndApply() {
    auto asking = m_services.core.isInit();
    const bool initialised = co_await std::move(asking);
    if (!initialised) {
        auto preparing = m_services.configLink.prepareCoreHome();
        const QString home = co_await std::move(preparing);
        auto init = m_services.core.initCore(m_services.scope.read(versionProvider), home);
        co_await std::move(init);
    }
    auto applying = applyProfile(false);
    co_await std::move(applying);
}

QCoro::Task<> AppController::applyProfile(bool silence) {
    if (isClosing())
        co_return;
    auto self = shared_from_this();
    bool succeeded = true;
    std::exception_ptr failure;
    if (silence) {
        auto applying = failureOf(applyCoreConfig());
        failure = (co_await std::move(applying)).error;
        succeeded = !failure;
    } else {
        auto guarded = safeRun([self] { return self->applyCoreConfig(); },
                               {.title = QStringLiteral("applyProfile"), .holdLoading = true});
        succeeded = co_await std::move(guarded);
    }
    auto pending = applyPendingRestart();
    co_await std::move(pending);
    if (failure)
        std::rethrow_exception(failure);
    if (succeeded)
        addCheckIpNum();
}

QCoro::Task<> AppController::requestApplyProfile(bool silence) {
    AppController* controller = globalState().appController();
    if (!controller)
        co_return;
    auto self = controller->shared_from_this();
    auto applying = self->applyProfile(silence);
    co_await std::move(applying);
}

QCoro::Task<> AppController::applyCoreConfig() {
    auto run = runSerial(runner_keys::coreConfig, &AppController::coreConfigBody);
    co_await std::move(run);
}

QCoro::Task<> AppController::coreConfigBody(TaskTicket ticket) {
    if (!ticket.isCurrent() || isClosing())
        co_return;
    auto gc = m_services.core.forceGc();
    co_await std::move(gc);
    if (!ticket.isCurrent() || isClosing())
        co_return;
    auto setup = setupCoreConfig(ticket);
    if (!co_await std::move(setup))
        co_return;
    if (!ticket.isCurrent())
        co_return;
    auto groups = updateGroups();
    co_await std::move(groups);
    if (!ticket.isCurrent())
        co_return;
    auto providers = updateProviders();
    co_await std::move(providers);
}

QCoro::Task<bool> AppController::setupCoreConfig(TaskTicket ticket) {
    auto& scope = m_services.scope;
    const core::TolvekConfig patch = scope.read(patchTolvekConfigProvider);
    auto authorising = updateTun(patch.tun.enable);
    const auto tun = co_await std::move(authorising);
    if (!tun.isSuccess())
        co_return false;

    core::TolvekConfig effective = patch;
    effective.tun.enable = scope.read(realTunEnableProvider);

    std::optional<qint64> modified;
    if (const auto profile = currentProfile()) {
        auto reading = m_services.configLink.lastModified(*profile);
        modified = co_await std::move(reading);
    }

    if (!isClosing()) {
        std::exception_ptr rejected;
        try {
            auto sending = m_services.configLink.setupConfigOrThrow(effective);
            co_await std::move(sending);
        } catch (const core::CoreConfigException& error) {
            // A saved selection that names a proxy the profile no longer has: forget it once.
            if (!error.message().contains(QStringLiteral("not found")) ||
                !scope.read(currentProfileIdProvider))
                throw;
            rejected = std::current_exception();
        }
        if (rejected) {
            clearCurrentSelection();
            if (!isClosing()) {
                auto again = m_services.configLink.setupConfigOrThrow(effective);
                co_await std::move(again);
            }
        }
    }
    if (ticket.isCurrent())
        m_lastAppliedProfileTime = modified;
    co_return true;
}

void AppController::clearCurrentSelection() {
    updateCurrentProfile(m_services.scope, [](core::Profile& profile) {
        profile.selectedMap = {};
        profile.isUpdating = false;
        return true;
    });
}

std::optional<core::Profile> AppController::currentProfile() {
    auto& scope = m_services.scope;
    const auto id = scope.read(currentProfileIdProvider);
    const auto profiles = scope.read(profilesProvider);
    if (!id || !profiles)
        return std::nullopt;
    for (const core::Profile& profile : *profiles)
        if (profile.id == *id)
            return profile;
    return std::nullopt;
}

QCoro::Task<foundation::Result<bool>> AppController::updateTun(bool enable) {
    auto& scope = m_services.scope;
    if (enable && !scope.read(realTunEnableProvider)) {
        auto authorising = m_services.tunInstaller.authorize();
        const core::AuthorizeCode code = co_await std::move(authorising);
        if (code == core::AuthorizeCode::error) {
            enable = false;
        } else if (code == core::AuthorizeCode::success) {
            // The running core lacks the new rights: restart it instead of sending the change.
            scope.set(realTunEnableProvider, true);
            m_restartPending = true;
            co_return foundation::Result<bool>::error(QString());
        }
    }
    scope.set(realTunEnableProvider, enable);
    co_return foundation::Result<bool>::success(enable);
}

// ---------------------------------------------------------------- live settings update

void AppController::updateTolvekConfig() {
    m_services.debouncer.call(FunctionTag::updateTolvekConfig, weakly([](AppController& self) {
                                  foundation::runDetached(
                                      self.liveUpdate(),
                                      QStringLiteral("AppController.updateTolvekConfig"));
                              }));
}

QCoro::Task<> AppController::liveUpdate() {
    if (isClosing())
        co_return;
    auto self = shared_from_this();
    std::function<QCoro::Task<>()> update = [self] {
        return self->runSerial(runner_keys::coreConfig, &AppController::liveUpdateBody);
    };
    auto guarded = safeRun(std::move(update),
                           {.title = QStringLiteral("updateTolvekConfig"), .holdLoading = true});
    co_await std::move(guarded);
    auto pending = applyPendingRestart();
    co_await std::move(pending);
}

QCoro::Task<> AppController::liveUpdateBody(TaskTicket ticket) {
    auto& scope = m_services.scope;
    core::UpdateParams params = scope.read(updateParamsProvider);
    auto authorising = updateTun(params.tun.enable);
    const auto tun = co_await std::move(authorising);
    if (!tun.isSuccess())
        co_return;
    if (!ticket.isCurrent() || isClosing())
        co_return;
    params.tun.enable = scope.read(realTunEnableProvider);
    auto sending = m_services.core.updateConfig(foundation::toJson(params));
    const QString answer = co_await std::move(sending);
    if (!answer.isEmpty())
        throw core::CoreConfigException(answer);
}

// ---------------------------------------------------------------- groups and providers

QCoro::Task<> AppController::updateGroups() {
    auto self = shared_from_this();
    QList<core::Group> groups;
    try {
        std::function<QCoro::Task<QList<core::Group>>()> attempt = [self] {
            return self->fetchGroups();
        };
        std::function<bool(const QList<core::Group>&)> empty = [](const QList<core::Group>& list) {
            return list.isEmpty();
        };
        auto fetching = retryUntil(std::move(attempt), std::move(empty));
        groups = co_await std::move(fetching);
    } catch (...) {
        warn(QStringLiteral("updateGroups: ") + describe(std::current_exception()));
        groups.clear();
    }
    m_services.scope.set(
        groupsProvider,
        SharedList<core::Group>(std::make_shared<const QList<core::Group>>(std::move(groups))));
}

QCoro::Task<QList<core::Group>> AppController::fetchGroups() {
    auto& scope = m_services.scope;
    GroupInputs inputs;
    inputs.sortType = scope.read(proxiesStyleSettingProvider).sortType;
    if (const auto delays = scope.read(delayDataSourceProvider))
        inputs.delays = *delays;
    inputs.testUrl = scope.read(appSettingProvider).testUrl;
    if (const auto profile = currentProfile())
        inputs.selected = profile->selectedMap;

    auto asking = m_services.core.getProxies();
    inputs.proxies = co_await std::move(asking);

    const auto executor = foundation::threadPoolExecutor();
    std::function<QList<core::Group>()> compute = [inputs = std::move(inputs)] {
        return GroupBuilder::build(inputs);
    };
    auto computing = foundation::runBlocking<QList<core::Group>>(executor, std::move(compute));
    co_return co_await std::move(computing);
}

QCoro::Task<> AppController::updateProviders() {
    auto asking = m_services.core.getExternalProviders();
    QList<core::ExternalProvider> providers = co_await std::move(asking);
    m_services.scope.set(
        providersProvider,
        SharedList<core::ExternalProvider>(
            std::make_shared<const QList<core::ExternalProvider>>(std::move(providers))));
}

// ---------------------------------------------------------------- proxy selection

QCoro::Task<> AppController::changeProxy(QString groupName, QString proxyName) {
    if (isClosing())
        co_return;
    auto self = shared_from_this();
    foundation::KeyedTaskRunner::Step body = [self, groupName,
                                              proxyName](TaskTicket ticket) -> QCoro::Task<> {
        if (self->isClosing())
            co_return;
        auto changing =
            self->m_services.core.changeProxy(core::ChangeProxyParams{groupName, proxyName});
        co_await std::move(changing);
        if (ticket.isCurrent() && !self->isClosing() &&
            self->m_services.scope.read(appSettingProvider).closeConnections)
            self->m_services.core.closeConnections();
    };
    auto run = runSerial(runner_keys::systemProxy, std::move(body));
    co_await std::move(run);
    addCheckIpNum();
}

// ---------------------------------------------------------------- debounced requests

void AppController::addCheckIpNum() {
    app::addCheckIpNum(m_services.scope, m_services.debouncer);
}

void AppController::updateGroupsDebounced() {
    m_services.debouncer.call(FunctionTag::updateGroups, weakly([](AppController& self) {
                                  foundation::runDetached(
                                      self.updateGroups(),
                                      QStringLiteral("AppController.updateGroups"));
                              }));
}

void AppController::applyProfileDebounced(bool silence) {
    m_services.debouncer.call(FunctionTag::applyProfile, weakly([silence](AppController& self) {
                                  foundation::runDetached(
                                      self.debouncedApply(silence),
                                      QStringLiteral("AppController.applyProfile"));
                              }));
}

QCoro::Task<> AppController::debouncedApply(bool silence) {
    auto guarded = failureOf(applyProfile(silence));
    const std::exception_ptr failure = (co_await std::move(guarded)).error;
    if (failure)
        AppLogger::log(QStringLiteral("applyProfile error: ") + describe(failure));
}

void AppController::changeProxyDebounced(QString groupName, QString proxyName) {
    m_services.debouncer.call(
        FunctionTag::changeProxy, weakly([groupName, proxyName](AppController& self) {
            foundation::runDetached(self.debouncedChangeProxy(groupName, proxyName),
                                    QStringLiteral("AppController.changeProxy"));
        }));
}

QCoro::Task<> AppController::debouncedChangeProxy(QString groupName, QString proxyName) {
    auto changing = changeProxy(std::move(groupName), std::move(proxyName));
    co_await std::move(changing);
    auto refreshing = updateGroups();
    co_await std::move(refreshing);
}

// ---------------------------------------------------------------- ticks

QCoro::Task<> AppController::startUpdateTasks(std::optional<QList<UpdateTask>> tasks) {
    auto& holder = m_services.holder;
    if (!holder.startTime)
        holder.startTime = foundation::Micros(clock().nowMicros());
    auto listening = m_services.core.startListener();
    co_await std::move(listening);
    if (holder.updateTaskRunner())
        co_return;
    if (tasks)
        holder.updateTasks = std::move(*tasks);
    if (holder.updateTasks.isEmpty())
        co_return;

    const auto onError = [](std::exception_ptr error, const QString&) {
        warn(QStringLiteral("startUpdateTasks: periodic task failed, continuing schedule: ") +
             describe(error));
    };
    // The first pass fails like any later one: the ticks are armed either way, so a proxy
    // that shows a run time always has its ticks.
    try {
        auto first = runUpdateTasks();
        co_await std::move(first);
    } catch (...) {
        onError(std::current_exception(), {});
    }
    if (holder.updateTaskRunner())
        co_return;
    std::weak_ptr<AppController> weak = weak_from_this();
    auto ticks = foundation::PeriodicTask::create(
        tickPeriod,
        [weak]() -> QCoro::Task<> {
            if (auto self = weak.lock()) {
                auto pass = self->runUpdateTasks();
                co_await std::move(pass);
            }
        },
        onError, m_services.clock);
    ticks->start();
    holder.setUpdateTaskRunner(std::move(ticks));
}

QCoro::Task<> AppController::runUpdateTasks() {
    const QList<UpdateTask> tasks = m_services.holder.updateTasks;
    for (const UpdateTask& task : tasks) {
        auto running = task();
        co_await std::move(running);
    }
}

QCoro::Task<> AppController::stopListening() {
    auto& holder = m_services.holder;
    holder.startTime.reset();
    // A core that is down has no listeners open; waiting for it to come back would keep the
    // proxy marked running, and the system proxy on its port, for the whole request time-out.
    if (m_services.core.service().state() == core::CoreConnectionState::ready) {
        auto guarded = failureOf(m_services.core.stopListener());
        const std::exception_ptr failure = (co_await std::move(guarded)).error;
        if (failure)
            warn(QStringLiteral("stopListener failed: ") + describe(failure));
    }
    holder.stopUpdateTasks();
}

void AppController::updateRunTime() {
    auto& holder = m_services.holder;
    if (!holder.startTime) {
        m_services.scope.set(runTimeProvider, std::optional<qint64>{});
        return;
    }
    const qint64 nowMs = clock().nowMicros() / 1000;
    const qint64 startMs = holder.startTime->count() / 1000;
    m_services.scope.set(runTimeProvider, std::optional<qint64>(nowMs - startMs));
}

QCoro::Task<> AppController::updateTraffic() {
    // A sample that arrives after the ticks were stopped (or the controller released) is
    // dropped: it would refill the buffers the stop has just cleared.
    const std::weak_ptr<AppController> weak = weak_from_this();
    const quint64 stops = m_services.holder.updateTasksStops();
    const auto stillTicking = [&weak, stops] {
        const auto self = weak.lock();
        return self && self->m_services.holder.updateTasksStops() == stops;
    };
    auto& scope = m_services.scope;
    const bool onlyProxy = scope.read(appSettingProvider).onlyStatisticsProxy;
    auto sample = m_services.core.getTraffic(onlyProxy);
    const Traffic traffic = co_await std::move(sample);
    if (!stillTicking())
        co_return;
    scope.set(trafficsProvider, TrafficBuffer(scope.read(trafficsProvider)->withAdded(traffic)));
    auto totals = m_services.core.getTotalTraffic(onlyProxy);
    const Traffic total = co_await std::move(totals);
    if (!stillTicking())
        co_return;
    scope.set(totalTrafficProvider, total);
}

void AppController::clearTraffics() {
    app::clearTraffics(m_services.scope);
}

// ---------------------------------------------------------------- core events and the log buffer

void AppController::addLog(core::Log log) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app,
            [weak = weak_from_this(), log = std::move(log)]() mutable {
                if (const auto self = weak.lock())
                    self->addLog(std::move(log));
            },
            Qt::QueuedConnection);
        return;
    }
    app::addLog(m_services.scope, std::move(log));
}

void AppController::addCoreLogs(QList<core::Log> logs) {
    app::addLogs(m_services.scope, std::move(logs));
}

void AppController::onRequestEvents(QList<core::TrackerInfo> requests) {
    app::addRequests(m_services.scope, std::move(requests));
}

QCoro::Task<> AppController::updateProvider(QString name) {
    auto self = shared_from_this();
    auto asking = m_services.core.requestExternalProvider(std::move(name));
    const std::optional<core::ExternalProvider> provider = co_await std::move(asking);
    app::updateProvider(self->m_services.scope, provider);
    self->updateGroupsDebounced();
}

void AppController::recordDelay(const core::Delay& delay, std::optional<int> token) {
    DelayDataSource(m_services.scope).setDelay(delay, token);
}

void AppController::setDelay(const core::Delay& delay) {
    recordDelay(delay);
    m_services.debouncer.call(FunctionTag::updateDelay,
                              weakly([](AppController& self) { self.updateGroupsDebounced(); }),
                              updateDelayPause);
}

QCoro::Task<> AppController::onCoreDisconnected(QString message) {
    auto& holder = m_services.holder;
    auto& scope = m_services.scope;
    const bool requested = holder.coreRestarting;
    if (!requested)
        foundation::showMessage(message);
    holder.coreRestarting = false;
    if (scope.read(coreStatusProvider) == CoreStatus::connected) {
        scope.set(coreStatusProvider, CoreStatus::disconnected);
        auto stopping = m_services.core.stopCore();
        co_await std::move(stopping);
    }
    if (requested || isClosing() || !scope.read(isStartProvider))
        co_return;
    // Left alone, the proxy would stay marked running with the system proxy on a dead port.
    foundation::runDetached(recoverCore(), QStringLiteral("AppController.recoverCore"));
}

QCoro::Task<> AppController::recoverCore() {
    if (m_recovering)
        co_return; // the running recovery looks at the core when its restart ends
    auto self = shared_from_this();
    auto& scope = m_services.scope;
    m_recovering = true;
    if (!m_lastRecoveryMicros || clock().nowMicros() - *m_lastRecoveryMicros > crashWindow.count())
        m_recoveries = 0;
    bool recovered = false;
    while (!recovered && m_recoveries < maxCoreRecoveries && !isClosing() &&
           scope.read(isStartProvider)) {
        ++m_recoveries;
        m_lastRecoveryMicros = clock().nowMicros();
        AppLogger::log(QStringLiteral("AppController: the core went away while the proxy runs; "
                                      "restarting it (%1 of %2)")
                           .arg(m_recoveries)
                           .arg(maxCoreRecoveries),
                       LogLevel::warning);
        auto guarded = failureOf(restartCore());
        const std::exception_ptr failure = (co_await std::move(guarded)).error;
        if (failure)
            warn(QStringLiteral("AppController: core restart failed: ") + describe(failure));
        recovered =
            !failure && m_services.core.service().state() == core::CoreConnectionState::ready;
        // A core that died during its restart is not connected, whatever the restart set.
        if (!recovered && scope.read(coreStatusProvider) == CoreStatus::connected)
            scope.set(coreStatusProvider, CoreStatus::disconnected);
    }
    m_recovering = false;
    if (recovered || isClosing() || !scope.read(isStartProvider))
        co_return;
    foundation::showErrorMessage(
        QStringLiteral("The core stopped and could not be restarted; the proxy has been stopped."));
    auto stopping = failureOf(updateStatus(false));
    const std::exception_ptr stopFailure = (co_await std::move(stopping)).error;
    if (stopFailure)
        warn(QStringLiteral("AppController: stopping the proxy failed: ") + describe(stopFailure));
    m_recoveries = 0;
    m_lastRecoveryMicros.reset();
}

// ---------------------------------------------------------------- guarded run

QCoro::Task<bool> AppController::safeRun(std::function<QCoro::Task<>()> action,
                                         shell::SafeRunOptions options) {
    // The app's one guard: one loading count for every run, failures shown as the dialogs do.
    auto guarded = m_guard.run<void>(std::move(action), std::move(options));
    co_return co_await guarded;
}

} // namespace norvane::app
