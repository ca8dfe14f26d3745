/*
 * Runs the start-up stages one after another and publishes their progress as a state that QML
 * reads. run shares one SharedTask between callers; behind it runSequence walks the steps, and
 * runStage bounds each operation, logs it and turns a throw into a failed state. All of this works
 * on Core, which the coroutines hold by shared_ptr, so a run can outlive the controller. The
 * version stage must come before global state and window, because both read Core::version.
 * Finished stages stay in Core::completed, and a later run skips them.
 */
#include "app/bootstrap/app_bootstrap_controller.h"

#include "app/bootstrap/bootstrap_codes.h"
#include "app/bootstrap/single_instance_lock.h"
#include "foundation/async/retrying_memo.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"

#include <QJSEngine>
#include <boost/describe/enum_to_string.hpp>
#include <map>

namespace norvane::app {

using foundation::Clock;
using foundation::Micros;
using foundation::RetryingMemo;
using foundation::SharedTask;

struct AppBootstrapController::Core {
    BootstrapDependencies dependencies;
    BootstrapTimeouts timeouts;
    BootstrapEventLog* log = nullptr;
    Clock* clock = nullptr;
    std::function<void()> notify;

    bool attached = true;
    AppBootstrapState state;
    std::set<AppBootstrapStage> completed;
    std::optional<int> version;

    std::optional<SharedTask<void>> inFlight;
    quint64 runNumber = 0;
    // One operation per stage, shared while pending or succeeded: a retry after a time-out
    // waits for the operation still running instead of starting another.
    std::map<AppBootstrapStage, RetryingMemo<void>> operations;

    Clock& now() const { return clock ? *clock : Clock::current(); }
    // Events logged before the version stage has read its number carry "unknown", such as those of
    // paths.
    QString build() const {
        return version ? QString::number(*version) : QStringLiteral("unknown");
    }
};

namespace {

using Core = AppBootstrapController::Core;

// A QPointer, so it turns null by itself when the installed controller is destroyed, and create()
// then falls back to an idle one.
QPointer<AppBootstrapController>& appInstance() {
    static QPointer<AppBootstrapController> instance;
    return instance;
}

// Ignores a detached core and an equal state, so stateChanged fires only on a real change. The
// state is stored before notify, because handlers read it back through the getters.
void setState(const std::shared_ptr<Core>& core, AppBootstrapState state) {
    if (!core->attached || core->state == state)
        return;
    core->state = std::move(state);
    if (core->notify)
        core->notify();
}

void record(const std::shared_ptr<Core>& core, AppBootstrapStage stage, BootstrapEventStatus status,
            std::optional<QString> code = std::nullopt,
            std::optional<qint64> durationMs = std::nullopt) {
    BootstrapEvent event{core->now().nowMicros(), stage,      status,
                         std::move(code),         durationMs, core->build()};
    foundation::runDetached(core->log->record(std::move(event)),
                            QStringLiteral("BootstrapEventLog.record"));
}

// The lock is taken inside the global-state stage but its failure keeps the code it has as part
// of the window set-up, and shows the emergency window like one.
QString failureCode(const std::exception_ptr& error, const QString& stageCode) {
    try {
        std::rethrow_exception(error);
    } catch (const SingleInstanceLockException&) {
        return bootstrap_codes::windowUnavailable;
    } catch (...) {
        // Everything else, a time-out included, gets the stage's own code: in global state that is
        // localStateInvalid, where a lock failure gives windowUnavailable.
        return stageCode;
    }
}

// The lock's cause is the user's to mend (a directory or a file they cannot open in its place).
std::optional<QString> failureDetail(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SingleInstanceLockException& lock) {
        if (!lock.cause().isEmpty())
            return lock.cause();
    } catch (...) {
    }
    return std::nullopt;
}

// Guards the stages that need the version. A throw here ends as the calling stage's own code,
// since failureCode ignores the code inside the AppError: in global state the screen shows
// localStateInvalid.
std::optional<int> requireVersion(const std::shared_ptr<Core>& core) {
    if (!core->version)
        throw foundation::AppError(bootstrap_codes::versionUnavailable,
                                   QStringLiteral("The operating system version is not known"));
    return core->version;
}

QCoro::Task<> pathsOperation(std::shared_ptr<Core> core) {
    if (core->dependencies.resolvePaths) {
        auto resolved = core->dependencies.resolvePaths();
        co_await std::move(resolved);
    }
}

QCoro::Task<> versionOperation(std::shared_ptr<Core> core) {
    if (!core->dependencies.osMajorVersion)
        throw foundation::AppError(bootstrap_codes::versionUnavailable,
                                   QStringLiteral("No source for the operating system version"));
    auto read = core->dependencies.osMajorVersion();
    const int version = co_await std::move(read);
    core->version = version;
}

// If initGlobalState throws after the lock was taken, a retry runs both calls again, so
// acquireInstanceLock has to complete when this process already holds the lock.
QCoro::Task<> globalStateOperation(std::shared_ptr<Core> core) {
    const int version = *requireVersion(core);
    // Held before anything reads or writes local state: a second instance must never migrate,
    // reset or clean up the data of the one that runs.
    if (core->dependencies.acquireInstanceLock) {
        auto locked = core->dependencies.acquireInstanceLock();
        co_await std::move(locked);
    }
    if (core->dependencies.initGlobalState) {
        auto init = core->dependencies.initGlobalState(version);
        co_await std::move(init);
    }
}

QCoro::Task<> windowOperation(std::shared_ptr<Core> core) {
    const int version = *requireVersion(core);
    if (core->dependencies.setUpWindow) {
        auto setUp = core->dependencies.setUpWindow(version);
        co_await std::move(setUp);
    }
}

QCoro::Task<> showEmergencyWindow(std::shared_ptr<Core> core, AppBootstrapStage stage) {
    if (!core->dependencies.showEmergencyWindow)
        co_return;
    try {
        auto shown = core->dependencies.showEmergencyWindow();
        co_await std::move(shown);
    } catch (...) {
        record(core, stage, BootstrapEventStatus::failure, bootstrap_codes::emergencyWindowFailed);
    }
}

using Operation = QCoro::Task<> (*)(std::shared_ptr<Core>);

// Runs one stage and answers whether the sequence may go on. False means either a failure already
// published with its code or a controller that is gone.
QCoro::Task<bool> runStage(std::shared_ptr<Core> core, AppBootstrapStage stage, Micros limit,
                           QString stageCode, Operation operation) {
    if (!core->attached)
        co_return false;
    const qint64 started = core->now().nowMicros();
    setState(core, {AppBootstrapPhase::initializing, stage, std::nullopt, false, std::nullopt});
    record(core, stage, BootstrapEventStatus::started);

    // Kept outside the handler because co_await is not allowed inside a catch block, and the
    // failure path below awaits the emergency window.
    std::exception_ptr error;
    try {
        auto shared = core->operations[stage].get([core, operation] { return operation(core); });
        // The limit bounds this wait, not the operation: if paths needs 12 s against its 10 s, the
        // stage fails, and a retry at 11 s waits out the last second of the same operation.
        auto bounded = foundation::withTimeout(std::move(shared), limit, {}, core->clock);
        co_await std::move(bounded);
    } catch (...) {
        error = std::current_exception();
    }
    const qint64 elapsedMs = (core->now().nowMicros() - started) / 1000;

    if (error) {
        // The code reaches the screen; of the error itself only the lock's cause does.
        const QString code = failureCode(error, stageCode);
        record(core, stage, BootstrapEventStatus::failure, code, elapsedMs);
        // Published before the emergency window is asked for, so the code and the retry flag are
        // already there when it appears.
        setState(core, {AppBootstrapPhase::failed, stage, code, true, failureDetail(error)});
        // The window is shown only by its own stage, so any failure shows it: a failure the
        // user cannot see cannot be retried.
        auto emergency = showEmergencyWindow(core, stage);
        co_await std::move(emergency);
        co_return false;
    }
    // The controller may have been destroyed during the wait; the stage then does not count as
    // completed and the sequence stops.
    if (!core->attached)
        co_return false;
    core->completed.insert(stage);
    record(core, stage, BootstrapEventStatus::success, std::nullopt, elapsedMs);
    co_return true;
}

QCoro::Task<> runSequence(std::shared_ptr<Core> core) {
    struct Step {
        AppBootstrapStage stage;
        Micros limit;
        const QString& code;
        Operation operation;
    };
    const Step steps[] = {
        {AppBootstrapStage::paths, core->timeouts.paths, bootstrap_codes::pathsUnavailable,
         pathsOperation},
        {AppBootstrapStage::version, core->timeouts.version, bootstrap_codes::versionUnavailable,
         versionOperation},
        {AppBootstrapStage::globalState, core->timeouts.globalState,
         bootstrap_codes::localStateInvalid, globalStateOperation},
        {AppBootstrapStage::window, core->timeouts.window, bootstrap_codes::windowUnavailable,
         windowOperation},
    };
    for (const Step& step : steps) {
        // After a failure in global state, the next run skips paths and version and uses the
        // version kept in Core. Once all four steps are done, a further run only sets ready again,
        // which setState drops as unchanged.
        if (core->completed.contains(step.stage))
            continue;
        auto stage = runStage(core, step.stage, step.limit, step.code, step.operation);
        if (!co_await std::move(stage))
            co_return;
    }
    setState(core, {AppBootstrapPhase::ready, AppBootstrapStage::completed, std::nullopt, false,
                    std::nullopt});
}

// Wraps the sequence so that its end, by return or by throw, frees inFlight for the next run. The
// number check keeps an older run that ends late from clearing the handle of a newer one.
QCoro::Task<> runAndForget(std::shared_ptr<Core> core, quint64 number) {
    auto sequence = runSequence(core);
    try {
        co_await std::move(sequence);
    } catch (...) {
        if (core->runNumber == number)
            core->inFlight.reset();
        throw;
    }
    if (core->runNumber == number)
        core->inFlight.reset();
}

template <typename E> QString memberName(E value) {
    return QString::fromLatin1(boost::describe::enum_to_string(value, "?"));
}

} // namespace

AppBootstrapController::AppBootstrapController(BootstrapDependencies dependencies,
                                               BootstrapTimeouts timeouts, BootstrapEventLog* log,
                                               Clock* clock, QObject* parent)
    : QObject(parent), m_core(std::make_shared<Core>()) {
    m_core->dependencies = std::move(dependencies);
    m_core->timeouts = timeouts;
    // Neither log nor clock is owned; both must outlive a run, which can go on after the
    // controller is gone.
    m_core->log = log ? log : &BootstrapEventLog::instance();
    m_core->clock = clock;
    m_core->notify = [this] { Q_EMIT stateChanged(); };
}

// Clearing notify matters because it captures this, while a suspended run keeps Core alive.
AppBootstrapController::~AppBootstrapController() {
    m_core->attached = false;
    m_core->notify = nullptr;
}

AppBootstrapController* AppBootstrapController::create(QQmlEngine*, QJSEngine*) {
    if (auto installed = appInstance()) {
        // Without this the QML engine could take the installed object as its own and delete it.
        QJSEngine::setObjectOwnership(installed, QJSEngine::CppOwnership);
        return installed;
    }
    // With no dependencies, a run passes paths and fails at version with versionUnavailable.
    return new AppBootstrapController(BootstrapDependencies{});
}

void AppBootstrapController::setAppInstance(AppBootstrapController* controller) {
    appInstance() = controller;
}

QCoro::Task<> AppBootstrapController::run() {
    auto core = m_core;
    if (!core->inFlight) {
        const quint64 number = ++core->runNumber;
        SharedTask<void> started(runAndForget(core, number));
        // A run that ended without suspending has already forgotten itself.
        if (!started.isDone())
            core->inFlight = started;
        auto waiting = started.get();
        co_await std::move(waiting);
        co_return;
    }
    auto waiting = core->inFlight->get();
    co_await std::move(waiting);
}

void AppBootstrapController::retry() {
    foundation::runDetached(run(), QStringLiteral("AppBootstrapController.run"));
}

void AppBootstrapController::firstFrame() {
    // binding goes to the log only; it is not among the steps and does not enter completedStages.
    record(m_core, AppBootstrapStage::binding, BootstrapEventStatus::success);
    retry();
}

const AppBootstrapState& AppBootstrapController::state() const {
    return m_core->state;
}

const std::set<AppBootstrapStage>& AppBootstrapController::completedStages() const {
    return m_core->completed;
}

std::optional<int> AppBootstrapController::osMajorVersion() const {
    return m_core->version;
}

QString AppBootstrapController::phaseName() const {
    return memberName(m_core->state.phase);
}

QString AppBootstrapController::stageName() const {
    return memberName(m_core->state.stage);
}

} // namespace norvane::app
