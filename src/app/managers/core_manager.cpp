/*
 * Links the core's events and the app's settings for as long as the manager lives. Mounting
 * registers the event listener and then subscribes to set-up, parameter, log and status changes.
 * The log setting and the core status each have a subscription, and both end in the same request,
 * so either may change first.
 */
#include "app/managers/core_manager.h"

#include "app/managers/manager_listen.h"
#include "app/state/settings_providers.h"
#include "app/state/watched_providers.h"
#include "core/core_event_manager.h"

namespace norvane::app {

namespace {
// Narrows the app settings to one flag, so a change to another setting does not send a log
// request.
const DerivedProvider<bool> openLogsProvider{
    QStringLiteral("openLogsProvider"), [](foundation::Watch& watch) {
        return watch.select(appSettingProvider, [](const foundation::AppSettingProps& props) {
            return props.openLogs;
        });
    }};
} // namespace

// The old delays are cleared before the apply starts, so they are not shown for the new set-up.
// The log and request buffers are replaced, not resized: their earlier entries are dropped.
void handleNeedSetup(foundation::ContainerScope& scope, const std::function<void()>& applyProfile) {
    scope.set(delayDataSourceProvider, std::make_shared<const DelayMap>());
    if (applyProfile)
        applyProfile();
    scope.set(logsProvider, LogBuffer(RingBuffer<core::Log>::create(kBufferCapacityAfterSetup)));
    scope.set(requestsProvider,
              RequestBuffer(RingBuffer<core::TrackerInfo>::create(kBufferCapacityAfterSetup)));
}

CoreManager::CoreManager(foundation::ContainerScope& scope, CoreManagerCalls calls,
                         std::shared_ptr<core::CoreEventListener> listener,
                         core::CoreEventManager& events)
    : m_scope(scope), m_calls(std::move(calls)), m_listener(std::move(listener)), m_events(events) {
}

CoreManager::~CoreManager() {
    // A manager that was never mounted, or has no listener, has nothing to take back.
    if (m_registered)
        m_events.removeListener(m_listener);
}

void CoreManager::sendLogRequest(bool open) {
    const auto& send = open ? m_calls.startLog : m_calls.stopLog;
    if (send)
        send();
}

void CoreManager::mount() {
    // A second mount would register the listener again and double each reaction.
    if (!m_subscriptions.empty())
        return;
    if (m_listener) {
        m_events.addListener(m_listener);
        m_registered = true;
    }
    m_subscriptions.push_back(
        onChange(m_scope, needSetupProvider, [this](const auto&, const auto&) {
            handleNeedSetup(m_scope, m_calls.applyProfile);
        }));
    m_subscriptions.push_back(
        onChange(m_scope, updateParamsProvider, [this](const auto&, const auto&) {
            if (m_calls.updateTolvekConfig)
                m_calls.updateTolvekConfig();
        }));
    // Only a connected core is asked: a request before the start-up work connects it would start
    // the core early and race that start. A core that connects later (the first one, or one
    // restarted) starts with its log stream off and hears the setting then.
    m_subscriptions.push_back(onChange(
        m_scope, openLogsProvider,
        [this](const auto&, bool open) {
            if (m_scope.read(coreStatusProvider) == CoreStatus::connected)
                sendLogRequest(open);
        },
        true));
    m_subscriptions.push_back(
        onChange(m_scope, coreStatusProvider, [this](const auto&, CoreStatus status) {
            // Reads the setting at the moment of connecting, so a switch made while the core was
            // away is not lost: logs opened during a restart send startLog here, and closed logs
            // send stopLog.
            if (status == CoreStatus::connected)
                sendLogRequest(m_scope.read(openLogsProvider));
        }));
}

} // namespace norvane::app
