#include "app/state/global_state_holder.h"

#include "app/controllers/app_controller.h"
#include "app/state/state_operations.h"
#include "core/held_config.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"
#include "shell/state/runtime_status.h"

namespace norvane::app {

using foundation::AppLogger;
using foundation::LogLevel;

QCoro::Task<std::optional<QList<qint64>>> DynamicColorSource::corePalette() {
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> DynamicColorSource::accentColor() {
    co_return std::nullopt;
}

namespace {
GlobalStateHolder*& installedHolder() {
    static GlobalStateHolder* holder = nullptr;
    return holder;
}
} // namespace

GlobalStateHolder& GlobalStateHolder::instance() {
    // Tests and the moments before the app's root installs its holder read this one.
    static GlobalStateHolder fallback;
    // The core's containers (the profile store's) mirror the held Config too: from first use
    // on they read and write the record of the holder in use.
    static const bool pointed = [] {
        core::HeldConfig::install({[] { return instance().config(); },
                                   [](const std::function<core::Config(core::Config)>& change) {
                                       GlobalStateHolder& holder = instance();
                                       holder.setConfig(change(holder.config()));
                                   }});
        return true;
    }();
    (void)pointed;
    GlobalStateHolder* installed = installedHolder();
    return installed ? *installed : fallback;
}

void GlobalStateHolder::install(GlobalStateHolder* holder) {
    installedHolder() = holder;
    (void)instance();
}

const core::Config& GlobalStateHolder::config() const {
    if (!m_config)
        throw LateInitializationError(QStringLiteral("config"));
    return *m_config;
}

const AppState& GlobalStateHolder::appState() const {
    if (!m_appState)
        throw LateInitializationError(QStringLiteral("appState"));
    return *m_appState;
}

const PackageInfo& GlobalStateHolder::packageInfo() const {
    if (!m_packageInfo)
        throw LateInitializationError(QStringLiteral("packageInfo"));
    return *m_packageInfo;
}

double GlobalStateHolder::textScale() const {
    if (!m_textScale)
        throw LateInitializationError(QStringLiteral("textScale"));
    return *m_textScale;
}

qint64 GlobalStateHolder::accentColor() const {
    if (!m_accentColor)
        throw LateInitializationError(QStringLiteral("accentColor"));
    return *m_accentColor;
}

void GlobalStateHolder::attachController(AppController* controller) {
    m_appController = controller;
    m_controllerAttached = controller != nullptr;
    if (m_controllerAttached) {
        // Every app logger line is a change of the log buffer through the controller.
        AppLogger::setCollector([controller](LogLevel level, const QString& line,
                                             const QString& dateTime) {
            controller->addLog(core::Log{.logLevel = level, .payload = line, .dateTime = dateTime});
        });
    } else {
        AppLogger::setCollector({});
    }
}

void GlobalStateHolder::stopUpdateTasks() {
    ++m_updateTasksStops;
    if (auto runner = std::exchange(m_updateTaskRunner, nullptr))
        runner->cancel();
}

void GlobalStateHolder::initState(int osMajorVersion, Brightness brightness) {
    m_preBadge = false;
    m_appState = AppState::initial(osMajorVersion, brightness);
}

QCoro::Task<> GlobalStateHolder::loadSystemColors(DynamicColorSource& source) {
    // A platform without the service fails here; what was stored so far stays.
    try {
        auto paletteTask = source.corePalette();
        m_corePalette = co_await paletteTask;
        auto accentTask = source.accentColor();
        const std::optional<qint64> accent = co_await accentTask;
        m_accentColor = accent.value_or(kDefaultAccentColor);
    } catch (...) {
    }
    if (!m_accentColor)
        m_accentColor = kDefaultAccentColor;
}

QCoro::Task<> GlobalStateHolder::init(int osMajorVersion, InitSteps steps) {
    m_preBadge = false;
    const Brightness brightness =
        steps.brightness ? steps.brightness() : shell::RuntimeStatus::platformBrightness();
    initState(osMajorVersion, brightness);

    auto colors = steps.colors ? steps.colors : std::make_shared<DynamicColorSource>();
    auto colorsTask = loadSystemColors(*colors);
    co_await colorsTask;

    if (steps.loadLocalState) {
        auto localState = steps.loadLocalState();
        co_await localState;
    }

    if (steps.shakingStore) {
        auto shaking = [](std::function<QCoro::Task<>()> run) -> QCoro::Task<> {
            try {
                auto task = run();
                co_await task;
            } catch (...) {
                AppLogger::log(QStringLiteral("shakingStore failed: ") +
                                   foundation::describeError(std::current_exception()),
                               LogLevel::warning);
            }
        };
        foundation::runDetached(shaking(steps.shakingStore), QStringLiteral("shakingStore"));
    }
}

} // namespace norvane::app
