#pragma once

#include <QString>
#include <QStringList>
#include <boost/describe/class.hpp>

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
// `bassDomain` is spelled so on purpose: the bypass domains.
BOOST_DESCRIBE_STRUCT(ProxyState, (), (isStart, systemProxy, bassDomain, port))

} // namespace norvane::system
