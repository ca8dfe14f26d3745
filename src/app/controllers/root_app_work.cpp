#include "app/controllers/root_app_work.h"

#include "app/controllers/app_startup_work.h"
#include "app/links/app_link_service.h"
#include "app/state/app_state_providers.h"
#include "app/state/panel_states.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "foundation/log/app_logger.h"

#include <QTextStream>

namespace norvane::app {

std::shared_ptr<RootAppWork> RootAppWork::create(RootAppServices services) {
    return std::shared_ptr<RootAppWork>(new RootAppWork(std::move(services)));
}

RootAppWork::~RootAppWork() {
    unmount();
}

foundation::Clock& RootAppWork::clock() const {
    return m_services.clock ? *m_services.clock : foundation::Clock::current();
}

void RootAppWork::print(const QString& message) const {
    const QString line = QStringLiteral("[Application] ") + message;
    if (m_services.print) {
        m_services.print(line);
        return;
    }
    QTextStream out(stdout);
    out << line << Qt::endl;
}

void RootAppWork::mount() {
    if (m_mounted)
        return;
    m_mounted = true;
    std::weak_ptr<RootAppWork> weak = weak_from_this();
    m_autoUpdateProfiles = foundation::PeriodicTask::create(
        profileCheckPeriod,
        [weak]() -> QCoro::Task<> {
            auto self = weak.lock();
            if (!self || !self->m_services.startupWork)
                co_return;
            auto checking = self->m_services.startupWork->checkAutoUpdateProfiles();
            co_await std::move(checking);
        },
        [weak](std::exception_ptr error, const QString&) {
            if (auto self = weak.lock())
                self->print(QStringLiteral(
                                "autoUpdateProfiles periodic task failed, continuing schedule: ") +
                            foundation::describeError(error));
        },
        m_services.clock);
    m_autoUpdateProfiles->start();

    // Not called for the status it finds: only a change to ready starts the sign-in check.
    m_initialization = m_services.scope.listen(
        initializationStatusProvider, [this](const auto&, InitializationStatus next) {
            if (m_signInCheckStarted || !isReady(next) || !m_services.panel)
                return;
            m_signInCheckStarted = true;
            foundation::runDetached(m_services.panel->quickAuthCheck(),
                                    QStringLiteral("StartupAuthController"));
        });
}

void RootAppWork::unmount() {
    if (!m_mounted)
        return;
    m_mounted = false;
    if (m_autoUpdateProfiles)
        m_autoUpdateProfiles->cancel();
    m_initialization.cancel();
    m_updateCheck.cancel();
}

QCoro::Task<> RootAppWork::runFirstFrameWork() {
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        if (m_services.startupWork) {
            auto init = m_services.startupWork->init();
            co_await std::move(init);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = foundation::describeError(failure);
        print(QStringLiteral("appController.init() failed: ") + text);
        foundation::AppLogger::log(QStringLiteral("appController.init() failed: ") + text,
                                   foundation::LogLevel::error);
        m_services.scope.set(initProvider, true);
    }
    if (m_services.links)
        m_services.links->listen(m_services.linkHandler);
    if (m_services.panel)
        foundation::runDetached(m_services.panel->ensureInitialized(),
                                QStringLiteral("InitializationController.ensureInitialized"));
    std::weak_ptr<RootAppWork> weak = weak_from_this();
    m_updateCheck = clock().singleShot(updateCheckDelay, [weak] {
        if (auto self = weak.lock())
            foundation::runDetached(self->runStartupUpdateCheck(),
                                    QStringLiteral("start-up update check"));
    });
}

QCoro::Task<> RootAppWork::runStartupUpdateCheck() {
    auto self = shared_from_this();
    try {
        print(QStringLiteral("开始自动检查更新..."));
        if (!m_services.updates)
            co_return;
        auto checking = m_services.updates->check();
        const UpdateCheckState state = co_await std::move(checking);
        if (!state.hasUpdate || !m_mounted) {
            print(state.error ? QStringLiteral("自动更新检查失败，忽略错误: ") + *state.error
                              : QStringLiteral("已是最新版本"));
            co_return;
        }
        if (!m_services.dialogs)
            co_return;
        print(QStringLiteral("发现新版本，显示更新弹窗"));
        m_services.dialogs->showUpdate(state, !state.forceUpdate);
    } catch (...) {
        print(QStringLiteral("自动更新检查异常: ") +
              foundation::describeError(std::current_exception()));
    }
}

} // namespace norvane::app
