/*
 * Turns outside requests for app state into reads and updates of the scope's containers, and hands
 * the remaining operations to the stored controller callbacks. Values read are not cached here, so
 * a getter reflects the container at the moment of the call. A setting is changed by giving the
 * container a function that takes the present value, alters one part and returns the whole, which
 * leaves the neighbouring settings as they were. Window geometry is the exception in that it is
 * recorded only once the local state has a configuration.
 */
#include "app/controllers/system_state_link.h"

#include "app/state/global_state_holder.h"
#include "app/state/settings_providers.h"
#include "app/state/state_operations.h"

namespace norvane::app {

using foundation::AppSettingProps;
using foundation::NetworkProps;
using foundation::WindowProps;

SystemStateLink::SystemStateLink(foundation::ContainerScope& scope,
                                 foundation::Debouncer& debouncer, SystemControllerCalls calls)
    : m_scope(scope), m_debouncer(debouncer), m_calls(std::move(calls)) {}

bool SystemStateLink::isStart() const {
    return m_scope.read(isStartProvider);
}

// The callbacks are called without a check, and an empty std::function throws
// std::bad_function_call, so the calls given to the constructor must be filled in.
QCoro::Task<> SystemStateLink::updateStatus(bool start) {
    return m_calls.updateStatus(start);
}

system::Mode SystemStateLink::mode() const {
    return m_scope.read(patchTolvekConfigProvider).mode;
}

void SystemStateLink::setMode(system::Mode mode) {
    m_scope.update(patchTolvekConfigProvider, [mode](core::TolvekConfig patch) {
        patch.mode = mode;
        return patch;
    });
}

bool SystemStateLink::tunEnable() const {
    return m_scope.read(patchTolvekConfigProvider).tun.enable;
}

void SystemStateLink::setTunEnable(bool enable) {
    m_scope.update(patchTolvekConfigProvider, [enable](core::TolvekConfig patch) {
        patch.tun.enable = enable;
        return patch;
    });
}

bool SystemStateLink::systemProxy() const {
    return m_scope.read(networkSettingProvider).systemProxy;
}

void SystemStateLink::setSystemProxy(bool enable) {
    m_scope.update(networkSettingProvider, [enable](NetworkProps props) {
        props.systemProxy = enable;
        return props;
    });
}

bool SystemStateLink::autoLaunch() const {
    return m_scope.read(appSettingProvider).autoLaunch;
}

void SystemStateLink::setAutoLaunch(bool enable) {
    m_scope.update(appSettingProvider, [enable](AppSettingProps props) {
        props.autoLaunch = enable;
        return props;
    });
}

// Gives none both when no profile is selected and when the selected id is not in the list. The
// result is a copy; a change to it takes effect only through storeProfile().
std::optional<core::Profile> SystemStateLink::currentProfile() const {
    const std::optional<QString> id = m_scope.read(currentProfileIdProvider);
    if (!id)
        return std::nullopt;
    for (const core::Profile& profile : *m_scope.read(profilesProvider))
        if (profile.id == *id)
            return profile;
    return std::nullopt;
}

void SystemStateLink::storeProfile(const core::Profile& profile) {
    // The stored list is shared and const, so the change is made on a copy; holders of the old
    // list keep seeing it unchanged.
    QList<core::Profile> next = *m_scope.read(profilesProvider);
    // The id decides: with profiles a, b, c, storing a new b replaces it in second place, while
    // storing d appends it at the end.
    auto same = std::find_if(next.begin(), next.end(),
                             [&](const core::Profile& p) { return p.id == profile.id; });
    if (same != next.end())
        *same = profile;
    else
        next << profile;
    m_scope.set(
        profilesProvider,
        SharedList<core::Profile>(std::make_shared<const QList<core::Profile>>(std::move(next))));
}

void SystemStateLink::addCheckIpNum() {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    app::addCheckIpNum(m_scope, m_debouncer);
}

QCoro::Task<> SystemStateLink::changeProxy(QString group, QString proxy) {
    return m_calls.changeProxy(std::move(group), std::move(proxy));
}

QCoro::Task<> SystemStateLink::closeApp() {
    return m_calls.closeApp();
}

bool SystemStateLink::backBlock() const {
    return m_scope.read(backBlockProvider);
}

bool SystemStateLink::minimizeOnExit() const {
    return m_scope.read(appSettingProvider).minimizeOnExit;
}

QCoro::Task<> SystemStateLink::savePreferences() {
    return m_calls.savePreferences();
}

// Before the local state is loaded (a start that failed early) there are no window settings to
// update: the geometry of the start-up screen's window is not the user's.
void SystemStateLink::recordWindowSize(double width, double height) {
    if (!globalState().hasConfig())
        return;
    m_scope.update(windowSettingProvider, [width, height](WindowProps props) {
        props.width = width;
        props.height = height;
        return props;
    });
}

void SystemStateLink::recordWindowPosition(double top, double left) {
    // The same guard as in recordWindowSize(): without loaded settings there is nothing to update.
    if (!globalState().hasConfig())
        return;
    m_scope.update(windowSettingProvider, [top, left](WindowProps props) {
        props.top = top;
        props.left = left;
        return props;
    });
}

bool SystemStateLink::isRunning() const {
    return isStart();
}

int SystemStateLink::mixedPort() const {
    return static_cast<int>(m_scope.read(patchTolvekConfigProvider).mixedPort);
}

std::optional<QString> SystemStateLink::globalUa() const {
    return m_scope.read(patchTolvekConfigProvider).globalUa;
}

// The container holds a shared pointer to the list; the mapping copies the QList out of it, which
// is cheap because Qt lists share their data until one is modified.
system::StateFeed<QList<foundation::HotKeyAction>> SystemStateLink::hotKeyBindings() const {
    return system::mapFeed(system::feedOf(m_scope, hotKeyActionsProvider),
                           [](const SharedList<foundation::HotKeyAction>& list) { return *list; });
}

} // namespace norvane::app
