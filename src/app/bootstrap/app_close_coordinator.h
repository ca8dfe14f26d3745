#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/app_logger.h"

#include <QList>
#include <QString>
#include <boost/describe/enum.hpp>
#include <exception>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// One step of the shutdown.
struct CloseStep {
    QString name;
    bool critical = false;
    foundation::Micros timeout{0};
    std::function<QCoro::Task<>()> action;
};

enum class CloseStepOutcome { success, timeout, failure };
BOOST_DESCRIBE_ENUM(CloseStepOutcome, success, timeout, failure)

struct CloseStepResult {
    QString name;
    bool critical = false;
    CloseStepOutcome outcome = CloseStepOutcome::success;
    std::exception_ptr error;

    // "CloseStepResult(name, critical: true, CloseStepOutcome.failure, error: ...)"
    [[nodiscard]] QString toString() const;
};

// Every way of quitting ends here, and the shutdown runs once per process: the closing flag goes
// up at the first call (so a proxy start asked for in the same turn is refused), then the steps
// run in order, each bounded by its time-out. A step that fails or overruns is logged and the
// next one runs, so nothing can block the exit; an overrunning action is not cancelled. A
// critical step that does not succeed is also reported to the user, since it puts the system's
// network settings back.
class AppCloseCoordinator {
public:
    using Report = std::function<void(const QString& text)>;
    using Log = foundation::AppLogger::LogFn;

    explicit AppCloseCoordinator(QList<CloseStep> steps,
                                 Report report = foundation::AppLogger::showErrorMessageFn(),
                                 Log log = foundation::AppLogger::logFn(),
                                 foundation::Clock* clock = nullptr);
    AppCloseCoordinator(const AppCloseCoordinator&) = delete;
    AppCloseCoordinator& operator=(const AppCloseCoordinator&) = delete;

    // The one shutdown: every call after the first waits for the same run.
    QCoro::Task<> close();
    [[nodiscard]] bool isClosing() const;

    // The process-wide coordinator: the one installed at start-up; until then one whose steps
    // reach nothing but the log.
    [[nodiscard]] static AppCloseCoordinator& instance();
    static void install(std::shared_ptr<AppCloseCoordinator> coordinator);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace norvane::app
