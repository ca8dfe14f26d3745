#pragma once

#include "foundation/log/log_level.h"
#include "foundation/records/json_codec.h"
#include "foundation/settings/network_props.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>
#include <string_view>

namespace norvane::core {

using foundation::FieldOptions;
using foundation::Json;
using foundation::KeyStyle;
using foundation::LogLevel;
using foundation::OrderedMap;
using foundation::RouteMode;

enum class Mode { rule, global, direct };
BOOST_DESCRIBE_ENUM(Mode, rule, global, direct)
enum class TunStack { gvisor, system, mixed };
BOOST_DESCRIBE_ENUM(TunStack, gvisor, system, mixed)
enum class FindProcessMode { always, off };
BOOST_DESCRIBE_ENUM(FindProcessMode, always, off)
enum class DnsMode { normal, fakeIp, redirHost, hosts };
BOOST_DESCRIBE_ENUM(DnsMode, normal, fakeIp, redirHost, hosts)
enum class ExternalControllerStatus { close, open };
BOOST_DESCRIBE_ENUM(ExternalControllerStatus, close, open)
enum class GeodataLoader { standard, memconservative };
BOOST_DESCRIBE_ENUM(GeodataLoader, standard, memconservative)
// Configuration words in a group's JSON; the core's own group list uses the member names.
enum class GroupType { Selector, URLTest, Fallback, LoadBalance, Relay };
BOOST_DESCRIBE_ENUM(GroupType, Selector, URLTest, Fallback, LoadBalance, Relay)

// "url-test" -> URLTest; member names and other words are DecodeErrors.
[[nodiscard]] GroupType groupTypeFromConfigWord(const QString& word);

// Member defaults are those of keys missing inside a present "tun" object; defaultRecord() is
// what a missing or unreadable "tun" gives (enabled).
struct Tun {
    bool enable = false;
    QString device = QStringLiteral("ORVIX");
    bool autoRoute = false;
    TunStack stack = TunStack::mixed;
    QList<QString> dnsHijack = {QStringLiteral("any:53")};
    QList<QString> routeAddress;

    [[nodiscard]] static Tun defaultRecord() {
        Tun tun;
        tun.enable = true;
        return tun;
    }
    // Given an object or null; any failure gives defaultRecord().
    [[nodiscard]] static Tun fromJsonOrDefault(const Json& json);

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    bool operator==(const Tun&) const = default;
};
BOOST_DESCRIBE_STRUCT(Tun, (), (enable, device, autoRoute, stack, dnsHijack, routeAddress))

struct FallbackFilter {
    bool geoip = true;
    QString geoipCode = QStringLiteral("CN");
    QList<QString> geosite = {QStringLiteral("gfw")};
    QList<QString> ipcidr = {QStringLiteral("240.0.0.0/4")};
    QList<QString> domain = {QStringLiteral("+.google.com"), QStringLiteral("+.facebook.com"),
                             QStringLiteral("+.youtube.com")};

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    bool operator==(const FallbackFilter&) const = default;
};
BOOST_DESCRIBE_STRUCT(FallbackFilter, (), (geoip, geoipCode, geosite, ipcidr, domain))

// The stored default of `listen`; what is generated for it depends on LAN access (dnsListenFor).
inline constexpr const char* kDefaultDnsListen = "0.0.0.0:1053";

[[nodiscard]] QList<QString> defaultNameservers();
[[nodiscard]] OrderedMap<QString, QString> defaultNameserverPolicy();

struct Dns {
    bool enable = true;
    QString listen = QString::fromLatin1(kDefaultDnsListen);
    bool preferH3 = false;
    bool useHosts = true;
    bool useSystemHosts = true;
    bool respectRules = false;
    bool ipv6 = false;
    QList<QString> defaultNameserver = {QStringLiteral("223.5.5.5")};
    DnsMode enhancedMode = DnsMode::fakeIp;
    QString fakeIpRange = QStringLiteral("198.18.0.1/16");
    QList<QString> fakeIpFilter = {QStringLiteral("*.lan"),
                                   QStringLiteral("localhost.ptlogin2.qq.com")};
    OrderedMap<QString, QString> nameserverPolicy = defaultNameserverPolicy();
    QList<QString> nameserver = defaultNameservers();
    QList<QString> fallback = {QStringLiteral("tls://8.8.4.4"), QStringLiteral("tls://1.1.1.1")};
    QList<QString> proxyServerNameserver = {defaultNameservers().first()};
    FallbackFilter fallbackFilter;

    // Any failure inside, the fallback filter included, gives the default record.
    [[nodiscard]] static Dns fromJsonOrDefault(const Json& json);

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    bool operator==(const Dns&) const = default;
};
BOOST_DESCRIBE_STRUCT(Dns, (),
                      (enable, listen, preferH3, useHosts, useSystemHosts, respectRules, ipv6,
                       defaultNameserver, enhancedMode, fakeIpRange, fakeIpFilter, nameserverPolicy,
                       nameserver, fallback, proxyServerNameserver, fallbackFilter))

[[nodiscard]] QString geodataUrl(const char* file);

struct GeoXUrl {
    QString mmdb = geodataUrl("geoip.metadb");
    QString asn = geodataUrl("GeoLite2-ASN.mmdb");
    QString geoip = geodataUrl("geoip.dat");
    QString geosite = geodataUrl("geosite.dat");

    [[nodiscard]] static GeoXUrl fromJsonOrDefault(const Json& json);

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    bool operator==(const GeoXUrl&) const = default;
};
BOOST_DESCRIBE_STRUCT(GeoXUrl, (), (mmdb, asn, geoip, geosite))

struct ProxyGroup {
    QString name;
    GroupType type = GroupType::Selector;
    std::optional<QList<QString>> proxies;
    std::optional<QList<QString>> use;
    std::optional<qint64> interval;
    std::optional<bool> lazy;
    std::optional<QString> url;
    std::optional<qint64> timeout;
    std::optional<qint64> maxFailedTimes;
    std::optional<QString> filter;
    std::optional<QString> excludeFilter;
    std::optional<QString> excludeType;
    Json expectedStatus; // any JSON value, kept as read
    std::optional<bool> hidden;
    std::optional<QString> icon;

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    static constexpr FieldOptions fieldOptions(std::string_view field) {
        if (field == "name" || field == "type")
            return {.required = true};
        if (field == "excludeFilter")
            return {.key = "expected-filter"};
        return {};
    }
    bool operator==(const ProxyGroup&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProxyGroup, (),
                      (name, type, proxies, use, interval, lazy, url, timeout, maxFailedTimes,
                       filter, excludeFilter, excludeType, expectedStatus, hidden, icon))

// The client's typed model of the core's configuration, in the core's kebab-case keys.
struct TolvekConfig {
    qint64 mixedPort = 7890;
    qint64 socksPort = 0;
    qint64 port = 0;
    qint64 redirPort = 0;
    qint64 tproxyPort = 0;
    Mode mode = Mode::rule;
    bool allowLan = false;
    LogLevel logLevel = LogLevel::error;
    bool ipv6 = true;
    FindProcessMode findProcessMode = FindProcessMode::always;
    qint64 keepAliveInterval = 30;
    bool unifiedDelay = true;
    bool tcpConcurrent = true;
    Tun tun = Tun::defaultRecord();
    Dns dns;
    GeoXUrl geoXUrl;
    GeodataLoader geodataLoader = GeodataLoader::memconservative;
    QList<ProxyGroup> proxyGroups;
    QList<QString> rule;
    std::optional<QString> globalUa;
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    OrderedMap<QString, QString> hosts;

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    static constexpr FieldOptions fieldOptions(std::string_view field) {
        if (field == "tun" || field == "dns")
            return {.tolerant = true};
        if (field == "geoXUrl")
            return {.key = "geox-url", .tolerant = true};
        if (field == "findProcessMode")
            return {.lenient = true};
        return {};
    }
    bool operator==(const TolvekConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(TolvekConfig, (),
                      (mixedPort, socksPort, port, redirPort, tproxyPort, mode, allowLan, logLevel,
                       ipv6, findProcessMode, keepAliveInterval, unifiedDelay, tcpConcurrent, tun,
                       dns, geoXUrl, geodataLoader, proxyGroups, rule, globalUa, externalController,
                       hosts))

// The DNS listen address to generate. A wildcard host would offer the resolver to the whole
// LAN, so without LAN access it is narrowed to the loopback address on the same port; the
// stored value is never changed.
[[nodiscard]] QString dnsListenFor(const TolvekConfig& config);

struct TunSettings {
    // The TUN record as sent to the core: routes automatically over no fixed addresses.
    // The route mode does not change the result.
    [[nodiscard]] static Tun routeAddressFor(Tun tun, RouteMode routeMode);
};

// The data of the core request `setupConfig`.
struct SetupParams {
    OrderedMap<QString, QString> selectedMap;
    QString testUrl;
    Json rawConfig = Json::object();

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    bool operator==(const SetupParams&) const = default;
};
BOOST_DESCRIBE_STRUCT(SetupParams, (), (selectedMap, testUrl, rawConfig))

// The data of the core request `updateConfig`: the general settings only.
struct UpdateParams {
    Tun tun;
    qint64 mixedPort = 7890;
    bool allowLan = false;
    FindProcessMode findProcessMode = FindProcessMode::always;
    Mode mode = Mode::rule;
    LogLevel logLevel = LogLevel::error;
    bool ipv6 = true;
    bool tcpConcurrent = true;
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    bool unifiedDelay = true;

    [[nodiscard]] static UpdateParams fromConfig(const TolvekConfig& config, RouteMode routeMode);

    static constexpr KeyStyle jsonKeys = KeyStyle::kebab;
    bool operator==(const UpdateParams&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdateParams, (),
                      (tun, mixedPort, allowLan, findProcessMode, mode, logLevel, ipv6,
                       tcpConcurrent, externalController, unifiedDelay))

} // namespace norvane::core

template <> struct norvane::foundation::EnumWords<norvane::core::DnsMode> {
    using E = norvane::core::DnsMode;
    static constexpr std::pair<E, std::string_view> words[] = {{E::normal, "normal"},
                                                               {E::fakeIp, "fake-ip"},
                                                               {E::redirHost, "redir-host"},
                                                               {E::hosts, "hosts"}};
};
template <> struct norvane::foundation::EnumWords<norvane::core::ExternalControllerStatus> {
    using E = norvane::core::ExternalControllerStatus;
    static constexpr std::pair<E, std::string_view> words[] = {{E::close, ""},
                                                               {E::open, "127.0.0.1:9090"}};
};
template <> struct norvane::foundation::EnumWords<norvane::core::GroupType> {
    using E = norvane::core::GroupType;
    static constexpr std::pair<E, std::string_view> words[] = {{E::Selector, "select"},
                                                               {E::URLTest, "url-test"},
                                                               {E::Fallback, "fallback"},
                                                               {E::LoadBalance, "load-balance"},
                                                               {E::Relay, "relay"}};
};
