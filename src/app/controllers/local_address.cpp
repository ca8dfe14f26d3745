/*
 * Picks the one address to show from a list of network interfaces, which currentInterfaces gathers
 * and chooseLocalAddress ranks and searches.
 */
#include "app/controllers/local_address.h"

#include <QNetworkInterface>
#include <algorithm>

namespace norvane::app {

namespace {
bool isIpv4(const QHostAddress& address) {
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

bool preferredName(const QString& name) {
    const QString lower = name.toLower();
    return lower.contains(u"wlan") || lower.contains(u"wi-fi") || lower == u"en0" ||
           lower == u"eth0";
}

// Lower is better. A preferred name gives 0 even without an IPv4 address, so "wlan0" with only
// IPv6 comes before "eth1" with IPv4, which gets 1.
int rank(const InterfaceAddresses& interface) {
    if (preferredName(interface.name))
        return 0;
    return std::any_of(interface.addresses.begin(), interface.addresses.end(), isIpv4) ? 1 : 2;
}
} // namespace

QString chooseLocalAddress(QList<InterfaceAddresses> interfaces) {
    std::stable_sort(
        interfaces.begin(), interfaces.end(),
        [](const InterfaceAddresses& a, const InterfaceAddresses& b) { return rank(a) < rank(b); });
    for (InterfaceAddresses& interface : interfaces) {
        // A preferred interface can have no address and still sort first, so the search passes on
        // to the next one.
        if (interface.addresses.isEmpty())
            continue;
        // Moves IPv4 to the front with the order otherwise kept; with none present the first
        // address stays first.
        std::stable_partition(interface.addresses.begin(), interface.addresses.end(), isIpv4);
        return interface.addresses.first().toString();
    }
    return {};
}

QList<InterfaceAddresses> currentInterfaces() {
    QList<InterfaceAddresses> result;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) ||
            !flags.testFlag(QNetworkInterface::IsUp))
            continue;
        InterfaceAddresses entry{interface.name(), {}};
        for (const QNetworkAddressEntry& address : interface.addressEntries())
            entry.addresses << address.ip();
        result << entry;
    }
    return result;
}

} // namespace norvane::app
