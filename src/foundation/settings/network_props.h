#pragma once

#include "foundation/records/json_codec.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

namespace norvane::foundation {

// How the TUN routes: also an input of the core's TUN preparation.
enum class RouteMode { bypassPrivate, config };
BOOST_DESCRIBE_ENUM(RouteMode, bypassPrivate, config)

// Host patterns that skip the system proxy: five service entries, then local and private
// ranges ("172.2*" is one pattern covering 172.20 to 172.29).
[[nodiscard]] QList<QString> defaultBypassDomain();

struct NetworkProps {
    bool systemProxy = true;
    QList<QString> bypassDomain = defaultBypassDomain();
    RouteMode routeMode = RouteMode::config;
    bool autoSetSystemDns = true;

    bool operator==(const NetworkProps&) const = default;
};
BOOST_DESCRIBE_STRUCT(NetworkProps, (), (systemProxy, bypassDomain, routeMode, autoSetSystemDns))

} // namespace norvane::foundation
