#pragma once

#include "core/payload/proxy_records.h"

#include <QList>
#include <optional>

// Small groups and nodes for the tests of the proxy containers and services.
namespace norvane::test {

inline core::Proxy node(const char* name, const char* type = "Shadowsocks") {
    return core::Proxy{QString::fromUtf8(name), QString::fromLatin1(type), std::nullopt};
}

inline core::Group groupOf(const char* name, core::GroupType type, QList<core::Proxy> all,
                           std::optional<QString> now = std::nullopt,
                           std::optional<QString> testUrl = std::nullopt) {
    core::Group g;
    g.name = QString::fromUtf8(name);
    g.type = type;
    g.all = std::move(all);
    g.now = std::move(now);
    g.hidden = false;
    g.testUrl = std::move(testUrl);
    return g;
}

} // namespace norvane::test
