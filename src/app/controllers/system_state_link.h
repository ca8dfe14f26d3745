#pragma once

#include "foundation/async/debouncer.h"
#include "foundation/state/container_scope.h"
#include "system/tray_operations.h"
#include "system/window_actions.h"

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

// The tray's, hot keys' and window's view of the app: reads and changes go through the state
// containers of the scope at the time of the call, the rest through the controller.
class SystemStateLink final : public system::TrayStore, public system::WindowActions {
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

private:
    foundation::ContainerScope& m_scope;
    foundation::Debouncer& m_debouncer;
    SystemControllerCalls m_calls;
};

} // namespace norvane::app
