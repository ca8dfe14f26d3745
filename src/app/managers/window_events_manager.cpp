/*
 * Makes the window registrations and passes changes of the launch setting through a debouncer
 * shared by reference. The setting's value at mount is not applied, only later changes.
 */
#include "app/managers/window_events_manager.h"

#include "app/state/settings_providers.h"

namespace norvane::app {

namespace {
const DerivedProvider<bool> autoLaunchProvider{
    QStringLiteral("autoLaunchProvider"), [](foundation::Watch& watch) {
        return watch.select(appSettingProvider, [](const foundation::AppSettingProps& props) {
            return props.autoLaunch;
        });
    }};
} // namespace

// Without a mount nothing was queued from here, so the shared debouncer is left alone.
WindowEventsManager::~WindowEventsManager() {
    // A change still waiting would reach a disposed view.
    if (m_mounted)
        m_debouncer.cancel(foundation::FunctionTag::autoLaunch);
}

void WindowEventsManager::mount() {
    m_mounted = true;
    for (const auto& registration : std::exchange(m_pendingRegistrations, {}))
        m_registrations.add(registration);
    m_subscription = onChange(m_scope, autoLaunchProvider, [this](const auto&, bool enabled) {
        if (!m_setLaunchAtStartup)
            return;
        // The queued call holds copies of the function and the value, not this.
        m_debouncer.call(foundation::FunctionTag::autoLaunch,
                         [set = m_setLaunchAtStartup, enabled] { set(enabled); });
    });
}

} // namespace norvane::app
