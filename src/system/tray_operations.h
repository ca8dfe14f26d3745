#pragma once

#include "core/profile.h"
#include "system/clipboard.h"
#include "system/tray_actions.h"
#include "system/window_service.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// The state and controller pieces the tray and hot-key operations read and change; each read
// gives the value at the time of the call.
class TrayStore {
public:
    virtual ~TrayStore() = default;

    [[nodiscard]] virtual bool isStart() const = 0;
    // Starts or stops the proxy (queued under "vpn-lifecycle").
    virtual QCoro::Task<> updateStatus(bool start) = 0;
    [[nodiscard]] virtual Mode mode() const = 0;
    virtual void setMode(Mode mode) = 0;
    [[nodiscard]] virtual bool tunEnable() const = 0;
    virtual void setTunEnable(bool enable) = 0;
    [[nodiscard]] virtual bool systemProxy() const = 0;
    virtual void setSystemProxy(bool enable) = 0;
    [[nodiscard]] virtual bool autoLaunch() const = 0;
    virtual void setAutoLaunch(bool enable) = 0;
    [[nodiscard]] virtual std::optional<core::Profile> currentProfile() const = 0;
    // Puts the profile into the profile list (replacing the one with its id) and stores it.
    virtual void storeProfile(const core::Profile& profile) = 0;
    virtual void addCheckIpNum() = 0;
    // Asks the core to switch the group's proxy (queued under "system-proxy").
    virtual QCoro::Task<> changeProxy(QString group, QString proxy) = 0;
    virtual QCoro::Task<> closeApp() = 0;
};

// The next outbound mode of the hot key's cycle: rule, global, direct, then rule again.
[[nodiscard]] Mode nextMode(Mode mode);
// The terminal command that routes a shell's traffic through the local mixed port.
[[nodiscard]] QString proxyEnvText(int port);

// The tray's and hot keys' operations on top of the app's state.
class TrayOperations final : public TrayActions, public HotkeyActions {
public:
    TrayOperations(std::shared_ptr<TrayStore> store, QPointer<WindowService> window,
                   Clipboard& clipboard = Clipboard::system());

    QCoro::Task<> showWindow() override;
    QCoro::Task<> toggleStart() override;
    QCoro::Task<> changeMode(Mode mode) override;
    QCoro::Task<> selectProxy(QString group, QString proxy) override;
    QCoro::Task<> toggleTun() override;
    QCoro::Task<> toggleSystemProxy() override;
    QCoro::Task<> toggleAutoLaunch() override;
    QCoro::Task<> copyProxyEnv(int port) override;
    QCoro::Task<> closeApp() override;
    QCoro::Task<> toggleWindow() override;
    QCoro::Task<> cycleMode() override;

    // Both store a copy of the current profile (not updating) only when it changes.
    void setCurrentGroupName(const QString& name);
    void updateSelectedProxy(const QString& group, const QString& proxy);

private:
    std::shared_ptr<TrayStore> m_store;
    QPointer<WindowService> m_window;
    Clipboard& m_clipboard;
};

} // namespace norvane::system
