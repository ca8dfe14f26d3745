/*
 * Runs the app's shutdown steps in list order, each under its own time-out, and reports the
 * critical ones that did not succeed. close starts runSteps once and hands later callers the same
 * SharedTask. runStep turns a throw or a time-out into a result, so one failed step does not keep
 * the next from running. The state is shared with the coroutines, so a close can outlive its
 * coordinator.
 */
#include "app/bootstrap/app_close_coordinator.h"

#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/util/format.h"

#include <boost/describe/enum_to_string.hpp>
#include <optional>

namespace norvane::app {

using foundation::LogLevel;
using foundation::SharedTask;

struct AppCloseCoordinator::State {
    QList<CloseStep> steps;
    Report report;
    Log log;
    foundation::Clock* clock = nullptr;
    bool closing = false;
    // Not reset after the run, so the steps run at most once: a later close() gets the finished
    // run.
    std::optional<SharedTask<void>> run;
};

namespace {

// Our own time-out, so that an action failing with a time-out of its own counts as a failure.
class StepTimedOut : public std::exception {};

QString outcomeText(CloseStepOutcome outcome) {
    return QStringLiteral("CloseStepOutcome.") +
           QString::fromLatin1(boost::describe::enum_to_string(outcome, "?"));
}

// An empty action counts as a success.
QCoro::Task<> startAction(std::function<QCoro::Task<>()> action) {
    if (action) {
        auto started = action(); // a throw before the first suspension lands in this frame
        co_await std::move(started);
    }
}

QCoro::Task<CloseStepResult> runStep(std::shared_ptr<AppCloseCoordinator::State> state,
                                     CloseStep step) {
    CloseStepResult result{step.name, step.critical, CloseStepOutcome::success, {}};
    try {
        auto bounded = foundation::withTimeout(
            startAction(step.action), step.timeout,
            [] { return std::make_exception_ptr(StepTimedOut()); }, state->clock);
        co_await std::move(bounded);
    } catch (const StepTimedOut&) {
        result.outcome = CloseStepOutcome::timeout;
        state->log(QStringLiteral("AppCloseCoordinator: step \"") + step.name +
                       QStringLiteral("\" timed out after ") +
                       foundation::formatDuration(step.timeout),
                   LogLevel::warning);
    } catch (...) {
        result.outcome = CloseStepOutcome::failure;
        result.error = std::current_exception();
        state->log(QStringLiteral("AppCloseCoordinator: step \"") + step.name +
                       QStringLiteral("\" failed: ") + foundation::describeError(result.error),
                   LogLevel::warning);
    }
    co_return result;
}

QCoro::Task<> runSteps(std::shared_ptr<AppCloseCoordinator::State> state) {
    // A copy in this frame, so the step reference stays valid across each co_await.
    const QList<CloseStep> steps = state->steps;
    for (const CloseStep& step : steps) {
        auto running = runStep(state, step);
        const CloseStepResult result = co_await std::move(running);
        // A step that is not critical ends with the warning runStep logged; only a critical one
        // goes on to the report.
        if (!step.critical || result.outcome == CloseStepOutcome::success)
            continue;
        const QString detail =
            result.outcome == CloseStepOutcome::timeout
                ? QStringLiteral("timed out after ") + foundation::formatDuration(step.timeout)
                : QStringLiteral("failed: ") + foundation::describeError(result.error);
        // Guarded so that a throwing report does not stop the steps after it.
        foundation::guarded(QStringLiteral("AppCloseCoordinator.report"), [&] {
            state->report(
                QStringLiteral("App shutdown: critical step \"") + step.name +
                QStringLiteral("\" ") + detail +
                QStringLiteral(" -- system network settings may not have been fully restored."));
        });
    }
}

std::shared_ptr<AppCloseCoordinator>& installed() {
    static std::shared_ptr<AppCloseCoordinator> coordinator;
    return coordinator;
}

} // namespace

// A critical step "proxy" that succeeded reads: CloseStepResult(proxy, critical: true,
// CloseStepOutcome.success).
QString CloseStepResult::toString() const {
    QString text = QStringLiteral("CloseStepResult(") + name + QStringLiteral(", critical: ") +
                   (critical ? QStringLiteral("true") : QStringLiteral("false")) +
                   QStringLiteral(", ") + outcomeText(outcome);
    if (error)
        text += QStringLiteral(", error: ") + foundation::describeError(error);
    return text + u')';
}

AppCloseCoordinator::AppCloseCoordinator(QList<CloseStep> steps, Report report, Log log,
                                         foundation::Clock* clock)
    : m_state(std::make_shared<State>()) {
    m_state->steps = std::move(steps);
    m_state->report = report ? std::move(report) : foundation::AppLogger::showErrorMessageFn();
    m_state->log = log ? std::move(log) : foundation::AppLogger::logFn();
    m_state->clock = clock;
}

QCoro::Task<> AppCloseCoordinator::close() {
    auto state = m_state;
    if (!state->run) {
        // Set before runSteps is called, because the first step can start inside that call and may
        // already ask isClosing. It stays true after the run.
        state->closing = true;
        state->run = SharedTask<void>(runSteps(state));
    }
    auto waiting = state->run->get();
    co_await std::move(waiting);
}

bool AppCloseCoordinator::isClosing() const {
    return m_state->closing;
}

AppCloseCoordinator& AppCloseCoordinator::instance() {
    // With nothing installed, a coordinator without steps takes the place, so close() completes
    // without doing anything.
    auto& coordinator = installed();
    if (!coordinator)
        coordinator = std::make_shared<AppCloseCoordinator>(QList<CloseStep>{});
    return *coordinator;
}

// Replaces the shared coordinator. A reference taken earlier from instance() stays valid only
// while something else still owns the old one, so install before handing references out.
void AppCloseCoordinator::install(std::shared_ptr<AppCloseCoordinator> coordinator) {
    installed() = std::move(coordinator);
}

} // namespace norvane::app
