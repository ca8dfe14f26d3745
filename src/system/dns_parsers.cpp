/*
 * Turns the text printed by the macOS network tools into service names, service and device pairs,
 * an interface name and server lists. Each function works on its argument alone and reports
 * missing data as an empty list or optional. The service order parser is the only one that carries
 * state from line to line.
 */
#include "system/dns_parsers.h"

#include <QRegularExpression>

namespace norvane::system {

namespace {
const QString disabledHeader =
    QStringLiteral("An asterisk (*) denotes that a network service is disabled.");
} // namespace

QStringList parseServiceList(const QString& text) {
    QStringList names;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        // The header starts with "An asterisk", not with "*", so the prefix test alone would let
        // it through as a service name.
        if (line.isEmpty() || line == disabledHeader || line.startsWith(u'*'))
            continue;
        names << line;
    }
    return names;
}

std::vector<MacOSNetworkService> parseNetworkServiceOrder(const QString& text) {
    static const QRegularExpression numbered(QStringLiteral(R"(^\s*\(\d+\)\s+(.+?)\s*$)"));
    static const QRegularExpression disabled(QStringLiteral(R"(^\s*\(\*\))"));
    static const QRegularExpression device(QStringLiteral(R"(\bDevice:\s*([^,\s)]+))"));
    std::vector<MacOSNetworkService> services;
    // The name from the last numbered line, held until a device line completes it or a line
    // without a usable device cancels it.
    std::optional<QString> pending;
    for (const QString& line : text.split(u'\n')) {
        if (const auto m = numbered.match(line); m.hasMatch()) {
            pending = m.captured(1).trimmed();
            continue;
        }
        if (!pending)
            continue;
        // "(Hardware Port: Wi-Fi, Device: en0)" captures en0; with "Device: )" the pattern finds
        // no character to capture, and the branch below drops the name.
        if (const auto m = device.match(line); m.hasMatch()) {
            const QString dev = m.captured(1);
            if (!pending->isEmpty() && !dev.isEmpty())
                services.push_back({*pending, dev});
            pending.reset();
        } else if (line.contains(QStringLiteral("Device:")) || disabled.match(line).hasMatch()) {
            // An empty device (a VPN) or a disabled service ends the pending name, so it cannot
            // pair with the device of the next, disabled, service.
            pending.reset();
        }
    }
    return services;
}

std::optional<QString> parseDefaultRouteInterface(const QString& text) {
    // The multiline option lets ^ and $ match at each line, since the wanted line stands in the
    // middle of the output.
    static const QRegularExpression interface(QStringLiteral(R"(^\s*interface:\s*(\S+)\s*$)"),
                                              QRegularExpression::MultilineOption);
    const auto m = interface.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QStringList parseDnsServers(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() ||
        trimmed.startsWith(QStringLiteral("There aren't any DNS Servers set on")))
        return {};
    QStringList servers;
    for (const QString& line : trimmed.split(u'\n')) {
        const QString server = line.trimmed();
        if (!server.isEmpty())
            servers << server;
    }
    return servers;
}

} // namespace norvane::system
