#pragma once

#include <QString>
#include <QStringList>

namespace norvane::system {

// What the system proxy follows: the proxy runs, the user's option, the bypass list and the
// core's mixed port.
struct ProxyState {
    bool isStart = false;
    bool systemProxy = false;
    QStringList bassDomain;
    int port = 0;

    bool operator==(const ProxyState&) const = default;
    [[nodiscard]] bool wantsSystemProxy() const { return isStart && systemProxy; }
};

} // namespace norvane::system
