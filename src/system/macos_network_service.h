#pragma once

#include <QString>

namespace norvane::system {

// A network service as networksetup names it, with the BSD interface it runs on (en0).
struct MacOSNetworkService {
    QString name;
    QString device;

    bool operator==(const MacOSNetworkService&) const = default;
    [[nodiscard]] QString toString() const {
        return QStringLiteral("MacOSNetworkService(name: ") + name + QStringLiteral(", device: ") +
               device + u')';
    }
};

} // namespace norvane::system
