/*
 * Keeps the system-wide hot keys in step with a list of bindings and runs the matching action on a
 * press. A change of bindings goes through queueRegistration to registerWith, which clears the old
 * keys and registers the new ones; a press goes through queuePress to dispatch. Both paths run as
 * keyed tasks on one runner and check their ticket before acting. The state they need lives in
 * Shared, apart from the manager.
 */
#include "system/hotkey_manager.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

#include <QUuid>
#include <vector>

namespace norvane::system {

using foundation::AppLogger;
using foundation::HotAction;
using foundation::HotKeyAction;
using foundation::KeyedTaskRunner;
using foundation::TaskResult;
using foundation::TaskTicket;

// Held by shared pointer, so queued coroutines can finish after the manager is gone.
struct HotkeyManager::Shared {
    std::shared_ptr<GlobalHotkeys> facility;
    std::shared_ptr<HotkeyActions> actions;
    KeyedTaskRunner* runner;
    // Set at the first report, so later changes of bindings do not log the same message again.
    bool reportedUnavailable = false;

    KeyedTaskRunner& queue() const { return runner ? *runner : KeyedTaskRunner::instance(); }
};

namespace {

// The pointer is taken by value: the coroutine frame then keeps the actions alive across each
// co_await.
QCoro::Task<> dispatch(std::shared_ptr<HotkeyActions> actions, HotAction action) {
    switch (action) {
    case HotAction::start:
        co_await actions->toggleStart();
        break;
    case HotAction::view:
        co_await actions->toggleWindow();
        break;
    case HotAction::mode:
        co_await actions->cycleMode();
        break;
    case HotAction::proxy:
        co_await actions->toggleSystemProxy();
        break;
    case HotAction::tun:
        co_await actions->toggleTun();
        break;
    }
}

QCoro::Task<TaskResult> queuePress(std::shared_ptr<HotkeyManager::Shared> shared, HotAction action);
QCoro::Task<> registerWith(std::shared_ptr<HotkeyManager::Shared> shared, TaskTicket ticket,
                           QList<HotKeyAction> bindings);

QCoro::Task<TaskResult> queueRegistration(std::shared_ptr<HotkeyManager::Shared> shared,
                                          QList<HotKeyAction> next) {
    QCoro::Task<TaskResult> run =
        shared->queue().run(HotkeyManager::registrationKey, [shared, next](TaskTicket ticket) {
            // The lambda is not a coroutine itself; its captures are copied into registerWith's
            // parameters, so the running task does not depend on the lambda's lifetime.
            return registerWith(shared, ticket, next);
        });
    const TaskResult result = co_await std::move(run);
    // A failure is shown to the user here and still returned to the caller.
    if (result.isFailure())
        foundation::showErrorMessage(QStringLiteral("Hotkey registration failed: ") +
                                     foundation::describeError(result.error));
    co_return result;
}

} // namespace

HotkeyManager::HotkeyManager(std::shared_ptr<GlobalHotkeys> facility,
                             std::shared_ptr<HotkeyActions> actions, KeyedTaskRunner* runner)
    : m_shared(std::make_shared<Shared>(Shared{std::move(facility), std::move(actions), runner})) {}

HotkeyManager::~HotkeyManager() {
    if (m_unsubscribe)
        m_unsubscribe();
}

void HotkeyManager::watch(StateFeed<QList<HotKeyAction>> bindings) {
    // Watching a second feed replaces the first, so only one subscription drives the
    // registrations.
    if (m_unsubscribe)
        m_unsubscribe();
    m_unsubscribe = bindings.subscribe(
        [this](const QList<HotKeyAction>& previous, const QList<HotKeyAction>& next) {
            foundation::runDetached(onBindingsChanged(previous, next),
                                    QStringLiteral("hot-key bindings"));
        });
    // Registers the bindings the feed already holds. With nullopt as the previous list, the
    // equality test cannot skip this first run.
    foundation::runDetached(onBindingsChanged(std::nullopt, bindings.current()),
                            QStringLiteral("hot-key bindings"));
}

QCoro::Task<TaskResult>
HotkeyManager::onBindingsChanged(const std::optional<QList<HotKeyAction>>& previous,
                                 const QList<HotKeyAction>& next) {
    // An unchanged list gives a finished success without queueing, so the registered keys are not
    // torn down and set up again.
    if (previous && *previous == next)
        return []() -> QCoro::Task<TaskResult> { co_return TaskResult::success(); }();
    return queueRegistration(m_shared, next);
}

// Runs the registration directly under the caller's ticket, without the queue and without the
// error message that queueRegistration adds.
QCoro::Task<> HotkeyManager::registerAll(TaskTicket ticket, QList<HotKeyAction> bindings) {
    return registerWith(m_shared, std::move(ticket), std::move(bindings));
}

namespace {
QCoro::Task<> registerWith(std::shared_ptr<HotkeyManager::Shared> shared, TaskTicket ticket,
                           QList<HotKeyAction> bindings) {
    if (!ticket.isCurrent())
        co_return;
    if (!shared->facility->isAvailable()) {
        if (!shared->reportedUnavailable)
            AppLogger::log(QStringLiteral(
                "HotkeyManager: global hot keys are not available on this platform"));
        shared->reportedUnavailable = true;
        co_return;
    }
    co_await shared->facility->unregisterAll();
    // The ticket can go stale while unregisterAll is awaited; stopping here keeps outdated
    // bindings from being registered.
    if (!ticket.isCurrent())
        co_return;

    std::vector<QCoro::Task<>> started;
    // Shared owns the facility, so a strong pointer in a handler that the facility stores would
    // form a cycle and keep both alive.
    std::weak_ptr<HotkeyManager::Shared> weak = shared;
    for (const HotKeyAction& binding : bindings) {
        // A binding needs a key and at least one modifier; a key alone is skipped without an
        // error.
        if (!binding.key || binding.modifiers.isEmpty())
            continue;
        HotKeyRegistration registration{QUuid::createUuid().toString(QUuid::WithoutBraces),
                                        static_cast<quint32>(*binding.key),
                                        binding.modifiers.items()};
        const HotAction action = binding.action;
        started.push_back(shared->facility->registerHotKey(
            registration, [weak, action](const HotKeyRegistration&) {
                if (auto alive = weak.lock())
                    foundation::runDetached(queuePress(alive, action), QStringLiteral("hot key"));
            }));
    }
    std::exception_ptr firstError;
    // Each task is awaited even after a failure. If the second of three registrations is refused,
    // the first and third stay in force and the second's error is raised at the end.
    for (auto& task : started) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

QCoro::Task<TaskResult> queuePress(std::shared_ptr<HotkeyManager::Shared> shared,
                                   HotAction action) {
    auto actions = shared->actions;
    QCoro::Task<TaskResult> run = shared->queue().run(
        HotkeyManager::pressKey, [actions, action](TaskTicket ticket) -> QCoro::Task<> {
            // A press whose ticket is no longer current ends as an empty task, which counts as no
            // failure.
            return ticket.isCurrent() ? dispatch(actions, action)
                                      : []() -> QCoro::Task<> { co_return; }();
        });
    TaskResult result = co_await std::move(run);
    // Unlike a failed registration, a failed press is only logged, with no message shown.
    if (result.isFailure())
        AppLogger::log(QStringLiteral("HotkeyManager: hot key action failed: ") +
                           foundation::describeError(result.error),
                       foundation::LogLevel::warning);
    co_return result;
}
} // namespace

// Takes the same queued path as a real key press, but needs no registered key.
QCoro::Task<TaskResult> HotkeyManager::onHotKey(HotAction action) {
    return queuePress(m_shared, action);
}

} // namespace norvane::system
