#include "app/bootstrap/app_lifecycle_handler.h"

#include "foundation/async/task_util.h"
#include "foundation/log/app_logger.h"

#include <boost/describe/enum_to_string.hpp>

namespace norvane::app {

QCoro::Task<> AppLifecycleHandler::onStateChange(AppLifecycleState state) {
    foundation::AppLogger::log(QString::fromLatin1(boost::describe::enum_to_string(state, "?")));
    if ((state == AppLifecycleState::inactive || state == AppLifecycleState::paused) &&
        m_hooks.saveAll)
        foundation::runDetached(m_hooks.saveAll(), QStringLiteral("PreferencesSaver.saveAll"));
    if (state == AppLifecycleState::inactive && m_hooks.checkIpIfIdle)
        m_hooks.checkIpIfIdle();
    if (state == AppLifecycleState::detached && m_hooks.closeApp) {
        auto closing = m_hooks.closeApp();
        co_await std::move(closing);
    }
}

AppLifecycleState AppLifecycleHandler::fromQt(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::resumed;
}

} // namespace norvane::app
