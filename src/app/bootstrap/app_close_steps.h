#pragma once

#include "app/bootstrap/app_close_coordinator.h"
#include "app/bootstrap/native_window_channel.h"
#include "system/system_network.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::core {
class CoreService;
}

namespace norvane::app {

// What the shutdown steps reach. An absent service makes its step do nothing.
struct CloseServices {
    // Saves the configuration held at that moment; false when the store did not take it.
    std::function<QCoro::Task<bool>()> savePreferences;
    core::CoreService* core = nullptr;
    std::shared_ptr<system::SystemNetwork> network;
    // Closes the shared HTTP clients without forcing requests in flight to end.
    std::function<void()> closeHttpClients;
    bool windowServiceExists = false;
    std::function<QCoro::Task<>()> releaseLock;
    NativeWindowChannel* channel = nullptr;
};

namespace close_steps {
inline const QString stopNewOperations = QStringLiteral("stop-new-operations");
inline const QString savePreferences = QStringLiteral("save-preferences");
inline const QString stopVpnCore = QStringLiteral("stop-vpn-core");
inline const QString restoreProxyDns = QStringLiteral("restore-proxy-dns");
inline const QString closeSocketHttp = QStringLiteral("close-socket-http");
inline const QString releaseLock = QStringLiteral("release-lock");
inline const QString allowNativeTerminate = QStringLiteral("allow-native-terminate");
} // namespace close_steps

// The seven steps of the shutdown, in order, with their time-outs.
[[nodiscard]] QList<CloseStep> closeSteps(CloseServices services);

} // namespace norvane::app
