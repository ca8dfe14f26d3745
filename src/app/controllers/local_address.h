#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace norvane::app {

// One network interface as the local-address choice sees it.
struct InterfaceAddresses {
    QString name;
    QList<QHostAddress> addresses;
};

// The address the app shows as its local one: interfaces named like Wi-Fi or the first
// Ethernet ("wlan", "wi-fi", "en0", "eth0") first, then those with an IPv4 address; in the
// first interface with any address its first IPv4 address, else its first address; the empty
// text when no interface has one.
[[nodiscard]] QString chooseLocalAddress(QList<InterfaceAddresses> interfaces);

// The machine's running interfaces with their addresses, loopback left out (as the platform's
// interface listing gives them by default).
[[nodiscard]] QList<InterfaceAddresses> currentInterfaces();

} // namespace norvane::app
