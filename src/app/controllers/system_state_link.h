#pragma once

#include "foundation/async/debouncer.h"
#include "foundation/settings/hot_key_action.h"
#include "foundation/state/container_scope.h"
#include "system/ip_lookup_routing.h"
#include "system/state_feed.h"
#include "system/tray_operations.h"
#include "system/window_actions.h"

#include <QList>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::app {

// The controller operations the tray, the hot keys and the window events reach through the
// state link; each is a call into the app controller or the close coordinator.
struct SystemControllerCalls {
    std::function<QCoro::Task<>(bool start)> updateStatus;
    std::function<QCoro::Task<>(QString group, QString proxy)> changeProxy;
    std::function<QCoro::Task<>()> closeApp;
    std::function<QCoro::Task<>()> savePreferences;
};

// The view of the app that the tray, the hot keys, the window events and the IP lookup's
// routing have: reads and changes go through the state containers of the scope at the time of
// the call, the rest through the controller. Interface thread only.
class SystemStateLink final : public system::TrayStore,
                              public system::WindowActions,
                              public system::IpLookupState {
public:
    SystemStateLink(foundation::ContainerScope& scope, foundation::Debouncer& debouncer,
                    SystemControllerCalls calls);

    // Tray and hot keys.
    [[nodiscard]] bool isStart() const override;
    QCoro::Task<> updateStatus(bool start) override;
    [[nodiscard]] system::Mode mode() const override;
    void setMode(system::Mode mode) override;
    [[nodiscard]] bool tunEnable() const override;
    void setTunEnable(bool enable) override;
    [[nodiscard]] bool systemProxy() const override;
    void setSystemProxy(bool enable) override;
    [[nodiscard]] bool autoLaunch() const override;
    void setAutoLaunch(bool enable) override;
    [[nodiscard]] std::optional<core::Profile> currentProfile() const override;
    void storeProfile(const core::Profile& profile) override;
    void addCheckIpNum() override;
    QCoro::Task<> changeProxy(QString group, QString proxy) override;
    QCoro::Task<> closeApp() override;

    // Window events.
    [[nodiscard]] bool backBlock() const override;
    [[nodiscard]] bool minimizeOnExit() const override;
    QCoro::Task<> savePreferences() override;
    void recordWindowSize(double width, double height) override;
    void recordWindowPosition(double top, double left) override;

    // IP lookup routing.
    [[nodiscard]] bool isRunning() const override;
    [[nodiscard]] int mixedPort() const override;
    [[nodiscard]] std::optional<QString> globalUa() const override;

    // The stored hot-key bindings, as the hot-key manager follows them.
    [[nodiscard]] system::StateFeed<QList<foundation::HotKeyAction>> hotKeyBindings() const;

private:
    foundation::ContainerScope& m_scope;
    foundation::Debouncer& m_debouncer;
    SystemControllerCalls m_calls;
};

} // namespace norvane::app
