#pragma once

#include "app/controllers/core_config_link.h"
#include "core/core_controller.h"
#include "core/core_helper_installer.h"
#include "core/payload/connection_records.h"
#include "core/payload/proxy_records.h"
#include "foundation/async/clock.h"
#include "foundation/async/debouncer.h"
#include "foundation/async/keyed_task_runner.h"
#include "foundation/state/container_scope.h"
#include "foundation/util/values.h"
#include "shell/dialogs/dialogs.h"
#include "shell/dialogs/safe_run.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

class GlobalStateHolder;

// One tick action of the running proxy.
using UpdateTask = std::function<QCoro::Task<>()>;

// Everything the controller works through, handed over once at creation.
struct AppControllerServices {
    foundation::ContainerScope& scope;
    GlobalStateHolder& holder;
    core::CoreController& core;
    core::CoreHelperInstaller& tunInstaller;
    CoreConfigLink& configLink;
    foundation::KeyedTaskRunner& runner;
    foundation::Debouncer& debouncer;
    foundation::Clock* clock = nullptr; // none: the current clock
    // The close coordinator's flag: once true, nothing here changes the proxy or the core.
    std::function<bool()> isClosing = {};
};

// The one object through which screens, tray, hot keys, start-up work and the panel code start
// and stop the proxy, restart the core, push settings into the running core and select proxies.
// Work that must not overlap runs through the keyed runner: start, stop and restart under
// "vpn-lifecycle", profile apply and live settings under "core-config", proxy selection under
// "system-proxy". Create it with create(); tasks it starts keep it alive.
//
// What the tray, hot keys and screens call: toggleStart / updateStatus, restartCore,
// changeProxy (or changeProxyDebounced), updateGroupsDebounced and applyProfileDebounced. Core
// settings (mode, ports, TUN, ...) are changed in patchTolvekConfigProvider; the listener on
// updateParamsProvider then calls updateTolvekConfig. The other operations are the steps these
// are made of and the hooks of the start-up work and core events.
class AppController final : public std::enable_shared_from_this<AppController> {
public:
    // Restarts tried after the core went away on its own before the proxy is stopped; the
    // count starts afresh once `crashWindow` has passed since the last one.
    static constexpr int maxCoreRecoveries = 3;
    static constexpr foundation::Micros crashWindow = std::chrono::seconds(60);
    static constexpr foundation::Micros tickPeriod = std::chrono::seconds(1);
    static constexpr foundation::Micros connectPause = std::chrono::milliseconds(300);
    // A burst of delay results leads to one group refresh this long after its last result.
    static constexpr foundation::Micros updateDelayPause = std::chrono::seconds(5);

    static std::shared_ptr<AppController> create(AppControllerServices services);
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;
    ~AppController();

    // ---- Proxy lifecycle ("vpn-lifecycle"); failures of a run reach the caller.
    QCoro::Task<> updateStatus(bool isStart);
    // The tray's and hot key's start/stop switch: the opposite of the current state.
    QCoro::Task<> toggleStart();
    QCoro::Task<> restartCore();
    QCoro::Task<> applyPendingRestart();

    // ---- Core connection and configuration.
    QCoro::Task<> connectCore();
    QCoro::Task<> initCoreAndApply();
    // Silent: errors reach the caller; otherwise they are shown behind the loading overlay.
    QCoro::Task<> applyProfile(bool silence = false);
    QCoro::Task<> applyCoreConfig();
    // Applies on the controller held by the global state holder.
    static QCoro::Task<> requestApplyProfile(bool silence);
    // The TUN switch: an error result means "send nothing now" (a restart is pending).
    QCoro::Task<foundation::Result<bool>> updateTun(bool enable);

    // ---- Groups and providers.
    QCoro::Task<> updateGroups(); // never fails
    QCoro::Task<QList<core::Group>> fetchGroups();
    QCoro::Task<> updateProviders();

    // ---- Proxy selection ("system-proxy").
    QCoro::Task<> changeProxy(QString groupName, QString proxyName);

    // ---- Debounced requests (600 ms); each returns at once.
    void updateTolvekConfig();
    void addCheckIpNum();
    void updateGroupsDebounced();
    void applyProfileDebounced(bool silence = false);
    void changeProxyDebounced(QString groupName, QString proxyName);

    // ---- The running proxy's ticks.
    QCoro::Task<> startUpdateTasks(std::optional<QList<UpdateTask>> tasks = std::nullopt);
    // Ends listening and the ticks when the proxy stops.
    QCoro::Task<> stopListening();
    void updateRunTime();
    QCoro::Task<> updateTraffic();
    void clearTraffics();

    // ---- Core events and the log buffer.
    // An app logger line into the log buffer; a line logged on another thread is added on the
    // controller's thread, in order.
    void addLog(core::Log log);
    // Core log lines and connections of one delivery, oldest first: one change of each buffer.
    void addCoreLogs(QList<core::Log> logs);
    void onRequestEvents(QList<core::TrackerInfo> requests);
    // A provider finished loading: it is asked for again and replaced in the providers list,
    // then a debounced group refresh follows.
    QCoro::Task<> updateProvider(QString name);
    // A delay result: stored through the delay data source (a test's own result with its
    // token), then, for a core event, one group refresh after the burst.
    void recordDelay(const core::Delay& delay, std::optional<int> token = std::nullopt);
    void setDelay(const core::Delay& delay);
    // The core's connection ended: reported unless a restart caused it. While the proxy runs the
    // core is restarted (a bounded number of times) and, failing that, the proxy is stopped.
    QCoro::Task<> onCoreDisconnected(QString message);

    // ---- Guarded run: a failure is logged as "<title> ===> <error>" and shown, never raised.
    QCoro::Task<bool> safeRun(std::function<QCoro::Task<>()> action,
                              shell::SafeRunOptions options = {});
    // The same guard for the pages' runs.
    [[nodiscard]] shell::SafeRunner& guard() { return m_guard; }

    [[nodiscard]] std::optional<qint64> lastAppliedProfileTime() const {
        return m_lastAppliedProfileTime;
    }
    [[nodiscard]] bool restartPending() const { return m_restartPending; }
    [[nodiscard]] bool isClosing() const;

private:
    explicit AppController(AppControllerServices services);

    using Body = QCoro::Task<> (AppController::*)(foundation::TaskTicket);
    // Runs the body under the key one at a time; a failure reaches the caller, a superseded
    // run completes normally.
    QCoro::Task<> runSerial(const QString& key, foundation::KeyedTaskRunner::Step body);
    QCoro::Task<> runSerial(const QString& key, Body body);
    QCoro::Task<> startBody(foundation::TaskTicket ticket);
    QCoro::Task<> stopBody(foundation::TaskTicket ticket);
    QCoro::Task<> restartBody(foundation::TaskTicket ticket);
    QCoro::Task<> coreConfigBody(foundation::TaskTicket ticket);
    // False when the apply must stop here (TUN was just authorised).
    QCoro::Task<bool> setupCoreConfig(foundation::TaskTicket ticket);
    QCoro::Task<> liveUpdate();
    QCoro::Task<> liveUpdateBody(foundation::TaskTicket ticket);
    QCoro::Task<> runUpdateTasks();
    QCoro::Task<> recoverCore();
    QCoro::Task<> debouncedApply(bool silence);
    QCoro::Task<> debouncedChangeProxy(QString groupName, QString proxyName);
    [[nodiscard]] std::optional<core::Profile> currentProfile();
    void clearCurrentSelection();
    [[nodiscard]] foundation::Clock& clock() const;
    template <typename F> std::function<void()> weakly(F action);

    AppControllerServices m_services;
    std::optional<qint64> m_lastAppliedProfileTime;
    bool m_restartPending = false;
    bool m_inLifecycleRun = false;
    bool m_recovering = false;
    int m_recoveries = 0;
    std::optional<qint64> m_lastRecoveryMicros;
    // loadingProvider as a count of the guarded runs that asked for it.
    shell::LoadingFlag m_loading;
    shell::DialogsFailureSurface m_failureSurface;
    shell::SafeRunner m_guard{m_loading, m_failureSurface};
};

} // namespace norvane::app
