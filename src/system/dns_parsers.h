#pragma once

#include "system/macos_network_service.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace norvane::system {

// Pure readers of networksetup's and route's standard output.

// Enabled service names of "-listallnetworkservices": lines trimmed, the header and the
// disabled services (printed with a leading "*") dropped.
[[nodiscard]] QStringList parseServiceList(const QString& text);

// "(1) Wi-Fi" followed by "(Hardware Port: Wi-Fi, Device: en0)" pairs of
// "-listnetworkserviceorder", in order. Disabled services are numbered "(*)" and drop out, and so
// does a service without a device.
[[nodiscard]] std::vector<MacOSNetworkService> parseNetworkServiceOrder(const QString& text);

// The "interface:" line of "route -n get default".
[[nodiscard]] std::optional<QString> parseDefaultRouteInterface(const QString& text);

// Servers of "-getdnsservers": none when the tool says there are none.
[[nodiscard]] QStringList parseDnsServers(const QString& text);

} // namespace norvane::system
