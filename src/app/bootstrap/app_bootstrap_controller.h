#pragma once

// moc cannot parse the standard headers that the task helpers pull in.
#ifndef Q_MOC_RUN
#include "app/bootstrap/app_bootstrap_stage.h"
#include "app/bootstrap/bootstrap_event_log.h"
#include "foundation/async/clock.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <boost/describe/enum.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

namespace norvane::app {

enum class AppBootstrapPhase { idle, initializing, ready, failed };
BOOST_DESCRIBE_ENUM(AppBootstrapPhase, idle, initializing, ready, failed)

struct AppBootstrapState {
    AppBootstrapPhase phase = AppBootstrapPhase::idle;
    AppBootstrapStage stage = AppBootstrapStage::binding;
    std::optional<QString> errorCode;
    bool retryable = false;
    // Shown under the code where the user can act on it: why the single-instance lock could
    // not be taken.
    std::optional<QString> errorDetail;

    bool operator==(const AppBootstrapState&) const = default;
};

// What the stages run. Tests replace any of them; the app's record is built at start-up.
struct BootstrapDependencies {
    std::function<QCoro::Task<>()> resolvePaths;
    std::function<QCoro::Task<int>()> osMajorVersion;
    // Takes the single-instance lock: completes when held, raises SingleInstanceLockException
    // on any failure; a second instance ends the process inside it.
    std::function<QCoro::Task<>()> acquireInstanceLock;
    std::function<QCoro::Task<>(int osMajorVersion)> initGlobalState;
    std::function<QCoro::Task<>(int osMajorVersion)> setUpWindow;
    // Empty without a window service.
    std::function<QCoro::Task<>()> showEmergencyWindow;
};

struct BootstrapTimeouts {
    foundation::Micros paths = std::chrono::seconds(10);
    foundation::Micros version = std::chrono::seconds(10);
    foundation::Micros globalState = std::chrono::seconds(10);
    foundation::Micros window = std::chrono::seconds(15);
};

// Brings the process into a usable state in fixed stages: paths, version, global state (the
// single-instance lock first, then the local state), window. Each stage is bounded by its
// time-out; a failed stage leaves its start-up failure code with a retry, and the retry resumes
// at the failed stage. An operation that ran out of time is not cancelled: a retry waits for
// that same operation instead of starting it a second time beside it.
class AppBootstrapController final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Bootstrap)
    QML_SINGLETON
    Q_PROPERTY(QString phase READ phaseName NOTIFY stateChanged)
    Q_PROPERTY(QString stage READ stageName NOTIFY stateChanged)
    Q_PROPERTY(QString errorCode READ errorCodeText NOTIFY stateChanged)
    Q_PROPERTY(QString errorDetail READ errorDetailText NOTIFY stateChanged)
    Q_PROPERTY(bool retryable READ retryable NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY stateChanged)

public:
    AppBootstrapController(BootstrapDependencies dependencies, BootstrapTimeouts timeouts = {},
                           BootstrapEventLog* log = nullptr, foundation::Clock* clock = nullptr,
                           QObject* parent = nullptr);
    // Detaches: a run still going on ends without touching any state.
    ~AppBootstrapController() override;
    Q_DISABLE_COPY_MOVE(AppBootstrapController)

    // The instance QML gets: the one the app installed, else an idle one owned by the engine.
    static AppBootstrapController* create(QQmlEngine* engine, QJSEngine* js);
    static void setAppInstance(AppBootstrapController* controller);

    // The run in flight, else a new one; completes when the run ends.
    QCoro::Task<> run();
    // The start-up screen's retry button: a double tap starts one run.
    Q_INVOKABLE void retry();
    // The gate's hook after the first frame: records the binding's success and runs.
    Q_INVOKABLE void firstFrame();

    [[nodiscard]] const AppBootstrapState& state() const;
    [[nodiscard]] const std::set<AppBootstrapStage>& completedStages() const;
    [[nodiscard]] std::optional<int> osMajorVersion() const;

    [[nodiscard]] QString phaseName() const;
    [[nodiscard]] QString stageName() const;
    [[nodiscard]] QString errorCodeText() const { return state().errorCode.value_or(QString()); }
    [[nodiscard]] QString errorDetailText() const {
        return state().errorDetail.value_or(QString());
    }
    [[nodiscard]] bool retryable() const { return state().retryable; }
    [[nodiscard]] bool isReady() const { return state().phase == AppBootstrapPhase::ready; }

    struct Core;

Q_SIGNALS:
    void stateChanged();

private:
    std::shared_ptr<Core> m_core;
};

} // namespace norvane::app
