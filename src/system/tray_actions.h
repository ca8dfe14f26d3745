#pragma once

#include "system/tray_state.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace norvane::system {

// The controller operations behind the tray menu's items.
class TrayActions {
public:
    virtual ~TrayActions() = default;

    virtual QCoro::Task<> showWindow() = 0;
    virtual QCoro::Task<> toggleStart() = 0;
    virtual QCoro::Task<> changeMode(Mode mode) = 0;
    // Stores the choice in the current profile, then asks the core to switch.
    virtual QCoro::Task<> selectProxy(QString group, QString proxy) = 0;
    virtual QCoro::Task<> toggleTun() = 0;
    virtual QCoro::Task<> toggleSystemProxy() = 0;
    virtual QCoro::Task<> toggleAutoLaunch() = 0;
    virtual QCoro::Task<> copyProxyEnv(int port) = 0;
    virtual QCoro::Task<> closeApp() = 0;
};

// The five operations a global hot key can trigger.
class HotkeyActions {
public:
    virtual ~HotkeyActions() = default;

    virtual QCoro::Task<> toggleStart() = 0;
    virtual QCoro::Task<> toggleWindow() = 0;
    virtual QCoro::Task<> cycleMode() = 0;
    virtual QCoro::Task<> toggleSystemProxy() = 0;
    virtual QCoro::Task<> toggleTun() = 0;
};

} // namespace norvane::system
