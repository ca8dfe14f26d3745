#include "app/controllers/app_startup_work.h"

#include "app/controllers/app_controller.h"
#include "app/state/app_state_providers.h"
#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"
#include "system/window_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norvane::app {

QList<core::Profile> dueProfiles(const QList<core::Profile>& profiles, const QDateTime& now) {
    QList<core::Profile> due;
    for (const core::Profile& profile : profiles) {
        if (!profile.autoUpdate || !profile.lastUpdateDate)
            continue;
        const qint64 intervalMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(profile.autoUpdateDuration)
                .count();
        if (profile.lastUpdateDate->addMSecs(intervalMs) < now)
            due << profile;
    }
    return due;
}

namespace {
QCoro::Task<> cleanUp(std::function<QCoro::Task<>()> run) {
    try {
        auto cleaning = run();
        co_await std::move(cleaning);
    } catch (...) {
        foundation::AppLogger::log(QStringLiteral("shakingStore failed: ") +
                                       foundation::describeError(std::current_exception()),
                                   foundation::LogLevel::warning);
    }
}
} // namespace

std::shared_ptr<AppStartupWork> AppStartupWork::create(StartupServices services) {
    return std::shared_ptr<AppStartupWork>(new AppStartupWork(std::move(services)));
}

foundation::Clock& AppStartupWork::clock() const {
    return m_services.clock ? *m_services.clock : foundation::Clock::current();
}

QCoro::Task<> AppStartupWork::init() {
    auto self = shared_from_this();
    auto& scope = m_services.scope;
    if (m_services.takeOverToolkitErrors)
        m_services.takeOverToolkitErrors();

    // Started one after the other; none of them holds up the start-up.
    if (m_services.updateTray)
        foundation::runDetached(m_services.updateTray(),
                                QStringLiteral("AppController.updateTray"));
    foundation::runDetached(checkAutoUpdateProfiles(),
                            QStringLiteral("AppController.checkAutoUpdateProfiles"));
    const foundation::AppSettingProps settings = scope.read(appSettingProvider);
    if (m_services.setLaunchAtStartup)
        foundation::runDetached(m_services.setLaunchAtStartup(settings.autoLaunch),
                                QStringLiteral("LaunchAtStartup.set"));
    if (m_services.window)
        foundation::runDetached(settings.silentLaunch ? m_services.window->hide()
                                                      : m_services.window->show(),
                                QStringLiteral("WindowService"));

    auto store = checkPreferencesStore();
    if (!co_await std::move(store))
        co_return;
    if (QStringList aside = std::exchange(globalState().setAsideFiles, {}); !aside.isEmpty())
        m_services.dialogs->showLocalStateReset(std::move(aside));
    auto disclaimer = ensureDisclaimerAccepted();
    if (!co_await std::move(disclaimer))
        co_return;
    auto connecting = m_services.controller->connectCore();
    co_await std::move(connecting);
    if (m_services.cleanUpStore)
        foundation::runDetached(cleanUp(m_services.cleanUpStore), QStringLiteral("shakingStore"));
    auto applying = m_services.controller->initCoreAndApply();
    co_await std::move(applying);
    auto starting = autoStartProxy();
    co_await std::move(starting);
    scope.set(initProvider, true);
}

QCoro::Task<bool> AppStartupWork::checkPreferencesStore() {
    auto self = shared_from_this();
    auto asking = m_services.isStoreAvailable();
    if (co_await std::move(asking))
        co_return true;
    auto confirming = m_services.dialogs->confirmClearCache();
    if (co_await std::move(confirming)) {
        auto locating = m_services.preferencesStoreFile();
        const QString path = co_await std::move(locating);
        const QFileInfo found(path);
        if (found.isDir() && !found.isSymLink())
            QDir(path).removeRecursively();
        else if (found.exists() || found.isSymLink())
            QFile::remove(path);
    }
    auto closing = m_services.closeApp();
    co_await std::move(closing);
    co_return false;
}

QCoro::Task<bool> AppStartupWork::ensureDisclaimerAccepted() {
    auto self = shared_from_this();
    auto& scope = m_services.scope;
    if (scope.read(appSettingProvider).disclaimerAccepted)
        co_return true;
    // Only a button answers it: a dialog that ended without one is shown again, one turn of the
    // event loop later, so that a view torn down with the app is not followed by a new one.
    auto asking = m_services.dialogs->showDisclaimer();
    DisclaimerAnswer answer = co_await std::move(asking);
    while (answer == DisclaimerAnswer::dismissed) {
        auto turn = clock().sleep(foundation::Micros(0));
        co_await std::move(turn);
        auto again = m_services.dialogs->showDisclaimer();
        answer = co_await std::move(again);
    }
    if (answer == DisclaimerAnswer::declined) {
        auto closing = m_services.closeApp();
        co_await std::move(closing);
        co_return false;
    }
    scope.update(appSettingProvider, [](foundation::AppSettingProps props) {
        props.disclaimerAccepted = true;
        return props;
    });
    co_return true;
}

QCoro::Task<> AppStartupWork::autoStartProxy() {
    auto self = shared_from_this();
    const auto& startTime = globalState().startTime;
    // Started before in this process (the root view was mounted again), else the setting.
    const bool run = (startTime && startTime->count() < clock().nowMicros()) ||
                     m_services.scope.read(appSettingProvider).autoRun;
    auto updating = m_services.controller->updateStatus(run);
    co_await std::move(updating);
    if (!run)
        m_services.controller->addCheckIpNum();
}

QCoro::Task<QList<core::Profile>> AppStartupWork::checkAutoUpdateProfiles() {
    auto self = shared_from_this();
    const core::ProfileList profiles = m_services.scope.read(profilesProvider);
    QList<core::Profile> due =
        profiles ? dueProfiles(*profiles, clock().now()) : QList<core::Profile>{};
    if (!due.isEmpty() && m_services.updateDueProfiles) {
        auto updating = m_services.updateDueProfiles(due);
        co_await std::move(updating);
    }
    co_return due;
}

} // namespace norvane::app
