#include "core/tolvek_config.h"

namespace norvane::core {

namespace {
// Where the product publishes its geodata files.
constexpr const char* kGeodataBase =
    "https://github.com/orvix-app/geodata/releases/download/latest/";
} // namespace

GroupType groupTypeFromConfigWord(const QString& word) {
    return foundation::enumFromWordOrThrow<GroupType>(word.toStdString());
}

QList<QString> defaultNameservers() {
    return {QStringLiteral("https://doh.pub/dns-query"),
            QStringLiteral("https://dns.alidns.com/dns-query")};
}

OrderedMap<QString, QString> defaultNameserverPolicy() {
    return {{QStringLiteral("www.baidu.com"), QStringLiteral("114.114.114.114")},
            {QStringLiteral("+.corp.example.com"), QStringLiteral("10.0.0.1")},
            {QStringLiteral("geosite:cn"), defaultNameservers().first()}};
}

QString geodataUrl(const char* file) {
    return QString::fromLatin1(kGeodataBase) + QString::fromLatin1(file);
}

QString dnsListenFor(const TolvekConfig& config) {
    const QString& listen = config.dns.listen;
    if (config.allowLan)
        return listen;
    const qsizetype colon = listen.lastIndexOf(u':');
    if (colon < 0)
        return listen;
    const QString host = listen.left(colon);
    const bool wildcard = host.isEmpty() || host == u"0.0.0.0" || host == u"[::]" || host == u"::";
    return wildcard ? QStringLiteral("127.0.0.1") + listen.mid(colon) : listen;
}

Tun Tun::fromJsonOrDefault(const Json& json) {
    return foundation::fromJsonOrDefault(json, defaultRecord());
}

Dns Dns::fromJsonOrDefault(const Json& json) {
    return foundation::fromJsonOrDefault(json, Dns{});
}

GeoXUrl GeoXUrl::fromJsonOrDefault(const Json& json) {
    return foundation::fromJsonOrDefault(json, GeoXUrl{});
}

Tun TunSettings::routeAddressFor(Tun tun, RouteMode) {
    tun.autoRoute = true;
    tun.routeAddress.clear();
    return tun;
}

UpdateParams UpdateParams::fromConfig(const TolvekConfig& config, RouteMode routeMode) {
    UpdateParams params;
    params.tun = TunSettings::routeAddressFor(config.tun, routeMode);
    params.mixedPort = config.mixedPort;
    params.allowLan = config.allowLan;
    params.findProcessMode = config.findProcessMode;
    params.mode = config.mode;
    params.logLevel = config.logLevel;
    params.ipv6 = config.ipv6;
    params.tcpConcurrent = config.tcpConcurrent;
    params.externalController = config.externalController;
    params.unifiedDelay = config.unifiedDelay;
    return params;
}

} // namespace norvane::core
