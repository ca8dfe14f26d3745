#pragma once

#include "app/state/app_state.h"
#include "core/config.h"
#include "foundation/async/clock.h"
#include "foundation/async/periodic_task.h"
#include "foundation/errors/app_error.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

class AppController;

// A field of the holder read before start-up set it: a programming error.
class LateInitializationError : public foundation::AppError {
public:
    explicit LateInitializationError(const QString& field)
        : AppError(QStringLiteral("LATE_INITIALIZATION"),
                   QStringLiteral("Field '%1' has not been initialized.").arg(field)) {}
    [[nodiscard]] QString typeName() const override {
        return QStringLiteral("LateInitializationError");
    }
};

// The package information read at start-up.
struct PackageInfo {
    QString version;
    int buildNumber = 0;

    bool operator==(const PackageInfo&) const = default;
};

// Where the platform's dynamic colours come from. Either answer may be none; a failure is an
// exception. The default source knows none (this platform offers no such service).
class DynamicColorSource {
public:
    virtual ~DynamicColorSource() = default;
    // The core palette as the platform hands it: a list of ARGB integers.
    virtual QCoro::Task<std::optional<QList<qint64>>> corePalette();
    // Alpha, red, green and blue from the highest byte down.
    virtual QCoro::Task<std::optional<qint64>> accentColor();
};

// The one process-wide holder of the stored configuration and the application state. The state
// containers take their first values from it and write every accepted change back
// (mirrorAppState, mirrorConfig), so it is current also for fields nobody watches.
class GlobalStateHolder {
public:
    static constexpr qint64 kDefaultAccentColor = 0xFFD8C0C3;

    // The holder the app's root installed; before that (and in tests) one of the process.
    static GlobalStateHolder& instance();
    // The root's own holder, until it is taken back with nullptr.
    static void install(GlobalStateHolder* holder);

    GlobalStateHolder() = default;
    GlobalStateHolder(const GlobalStateHolder&) = delete;
    GlobalStateHolder& operator=(const GlobalStateHolder&) = delete;

    // What init runs besides building the state; every step is optional.
    struct InitSteps {
        std::function<Brightness()> brightness;        // default: the platform's
        std::shared_ptr<DynamicColorSource> colors;    // default: none available
        std::function<QCoro::Task<>()> loadLocalState; // sets config and packageInfo
        std::function<QCoro::Task<>()> shakingStore;   // started, not awaited
    };
    // Builds the initial state, loads the system colours and the local state, then starts the
    // store clean-up. Completes once the clean-up has been started.
    QCoro::Task<> init(int osMajorVersion, InitSteps steps = {});
    // Steps 1-4 of init on their own: from here on containers can be created.
    void initState(int osMajorVersion, Brightness brightness);
    QCoro::Task<> loadSystemColors(DynamicColorSource& source);

    [[nodiscard]] const core::Config& config() const;
    void setConfig(core::Config config) { m_config = std::move(config); }
    [[nodiscard]] bool hasConfig() const { return m_config.has_value(); }
    // No configuration held, as before the local state is loaded: a fresh process, for tests.
    void forgetConfig() { m_config.reset(); }
    [[nodiscard]] const AppState& appState() const;
    void setAppState(AppState state) { m_appState = std::move(state); }
    [[nodiscard]] bool hasAppState() const { return m_appState.has_value(); }

    // A new record equal to the held one but for one field.
    template <typename V> void mirrorAppState(V AppState::*field, V value) {
        AppState next = appState();
        next.*field = std::move(value);
        m_appState = std::move(next);
    }
    template <typename V> void mirrorConfig(V core::Config::*field, V value) {
        core::Config next = config();
        next.*field = std::move(value);
        m_config = std::move(next);
    }

    [[nodiscard]] const PackageInfo& packageInfo() const;
    void setPackageInfo(PackageInfo info) { m_packageInfo = std::move(info); }
    [[nodiscard]] bool hasPackageInfo() const { return m_packageInfo.has_value(); }
    [[nodiscard]] double textScale() const;
    void setTextScale(double scale) { m_textScale = scale; }
    [[nodiscard]] qint64 accentColor() const;
    void setAccentColor(qint64 argb) { m_accentColor = argb; }
    [[nodiscard]] const std::optional<QList<qint64>>& corePalette() const { return m_corePalette; }

    [[nodiscard]] bool preBadge() const { return m_preBadge; }

    // The proxy's 1-second ticks.
    [[nodiscard]] const std::shared_ptr<foundation::PeriodicTask>& updateTaskRunner() const {
        return m_updateTaskRunner;
    }
    void setUpdateTaskRunner(std::shared_ptr<foundation::PeriodicTask> runner) {
        m_updateTaskRunner = std::move(runner);
    }
    void stopUpdateTasks();
    // Counts stops, so work begun by a tick can tell that the ticks ended while it waited.
    [[nodiscard]] quint64 updateTasksStops() const { return m_updateTasksStops; }
    // The tick actions last handed to the ticks; a tick may wait on the core.
    QList<std::function<QCoro::Task<>()>> updateTasks;

    std::optional<foundation::Micros> startTime;

    // Set together when the app controller is created; from then on every app logger line is
    // also appended to the log buffer.
    void attachController(AppController* controller);
    [[nodiscard]] AppController* appController() const { return m_appController; }
    [[nodiscard]] bool controllerAttached() const { return m_controllerAttached; }

    bool coreRestarting = false;
    // The held Config was read from the store (not the default after nothing stored or a
    // quarantined value): only then may the store's clean-up go by its profile list.
    bool configLoadedFromStore = false;
    bool isService = false;
    // Where damaged local files were moved aside at this start; told the user once, then
    // emptied.
    QStringList setAsideFiles;

private:
    std::shared_ptr<foundation::PeriodicTask> m_updateTaskRunner;
    quint64 m_updateTasksStops = 0;
    std::optional<core::Config> m_config;
    std::optional<AppState> m_appState;
    bool m_preBadge = true;
    std::optional<PackageInfo> m_packageInfo;
    std::optional<double> m_textScale;
    std::optional<qint64> m_accentColor;
    std::optional<QList<qint64>> m_corePalette;
    AppController* m_appController = nullptr;
    bool m_controllerAttached = false;
};

// The process's holder.
[[nodiscard]] inline GlobalStateHolder& globalState() {
    return GlobalStateHolder::instance();
}

} // namespace norvane::app
