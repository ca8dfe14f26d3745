#pragma once

#include "app/controllers/initialization_dependencies.h"
#include "app/state/panel_states.h"
#include "foundation/async/clock.h"
#include "foundation/async/task_util.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// The panel initialisation run: configuration, domain check, network layer, stored sign-in.
// One run is in flight at a time; each run has a generation and only the newest may write the
// state (`initializationProvider` and `initializationStatusProvider`). A run that ended ready
// on a degraded domain probes again in the background, at most ten times.
class InitializationController : public std::enable_shared_from_this<InitializationController> {
public:
    static constexpr int maxBackgroundRetries = 10;

    static std::shared_ptr<InitializationController> create(foundation::ContainerScope& scope,
                                                            InitializationDependencies dependencies,
                                                            foundation::Clock* clock = nullptr);
    ~InitializationController();
    InitializationController(const InitializationController&) = delete;
    InitializationController& operator=(const InitializationController&) = delete;

    // Nothing once ready; the run in flight when there is one; else a new run.
    QCoro::Task<> ensureInitialized();
    // The screen's Retry: a new run at once (a run in flight becomes stale).
    QCoro::Task<> retry();
    // Stops the controller: later writes are dropped and the retry timer is cancelled.
    void dispose();

    [[nodiscard]] InitializationState state() const;
    [[nodiscard]] int generation() const { return m_generation; }
    [[nodiscard]] bool isCurrentRun(int generation) const {
        return !m_disposed && generation == m_generation;
    }
    [[nodiscard]] bool retryArmed() const { return m_retryTimer.isActive(); }

    // 10, 20, 30, 40, 50 s, then 60 s.
    [[nodiscard]] static foundation::Micros retryDelay(int attempt);
    // The code a failure gets at a stage (network and sign-in stages).
    [[nodiscard]] QString errorCodeFor(InitializationStage stage,
                                       const std::exception_ptr& error) const;
    [[nodiscard]] bool isUnauthorized(const std::exception_ptr& error) const;

private:
    InitializationController(foundation::ContainerScope& scope,
                             InitializationDependencies dependencies, foundation::Clock* clock);
    [[nodiscard]] foundation::Clock& clock() const {
        return m_clock ? *m_clock : foundation::Clock::current();
    }
    QCoro::Task<> startRun();
    QCoro::Task<> run(int generation);
    QCoro::Task<> runFrom(int generation);
    void setIfCurrent(int generation,
                      const std::function<InitializationState(InitializationState)>& update);
    void scheduleBackgroundRetry(int generation, int attempt = 0);
    void cancelRetry() { m_retryTimer.cancel(); }
    QCoro::Task<> backgroundRetry(int generation, int attempt);

    foundation::ContainerScope& m_scope;
    InitializationDependencies m_deps;
    foundation::Clock* m_clock;
    std::optional<foundation::SharedTask<void>> m_running;
    int m_generation = 0;
    bool m_disposed = false;
    foundation::TimerHandle m_retryTimer;
    foundation::TaggedLogger m_log{QStringLiteral("initialization_provider")};
};

} // namespace norvane::app
