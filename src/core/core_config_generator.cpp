#include "core/core_config_generator.h"

#include "core/core_errors.h"
#include "core/held_config.h"
#include "core/profile_store.h"
#include "core/profile_yaml.h"
#include "foundation/protection/crypto.h"

#include <QDir>
#include <QRegularExpression>

namespace norvane::core {

using foundation::encodeValue;

namespace {

std::string key(const QString& text) {
    return text.toStdString();
}

// The map under `name`, made when missing; any other kind of value there is a broken document.
// An ordered_json object copies its values, deeply, whenever its storage grows (its entries'
// const keys make moving them possibly throwing). Room for the keys about to be set is made by
// moving the values into larger storage once.
void makeRoom(Json& object, std::size_t keys) {
    if (!object.is_object())
        return;
    auto& entries = object.get_ref<Json::object_t&>();
    if (entries.capacity() >= entries.size() + keys)
        return;
    Json::object_t roomy;
    roomy.reserve(entries.size() + keys);
    for (auto& [key, value] : entries)
        roomy.Json::object_t::Container::emplace_back(key, std::move(value));
    entries = std::move(roomy);
}

Json& mapAt(Json& parent, const char* name) {
    Json& value = parent[name];
    if (value.is_null())
        value = Json::object();
    else if (!value.is_object())
        throw ProfileFormatError(QStringLiteral("\"%1\" must be a map").arg(QLatin1String(name)));
    return value;
}

// "a, b;c" -> ["a", "b", "c"]; a value with fewer than two parts stays as it is.
Json splitAddresses(const QString& value) {
    static const QRegularExpression separators(QStringLiteral("[, ;]+"));
    const QStringList parts = value.split(separators, Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return Json(key(value));
    Json list = Json::array();
    for (const QString& part : parts)
        list.push_back(key(part));
    return list;
}

void textPorts(Json& document) {
    const auto sniffer = document.find("sniffer");
    if (sniffer == document.end() || !sniffer->is_object())
        return;
    const auto sniff = sniffer->find("sniff");
    if (sniff == sniffer->end() || !sniff->is_object())
        return;
    for (auto& [protocol, settings] : sniff->items()) {
        (void)protocol;
        if (!settings.is_object())
            continue;
        const auto ports = settings.find("ports");
        if (ports == settings.end() || !ports->is_array())
            continue;
        for (Json& port : *ports)
            if (!port.is_string())
                port = port.dump();
    }
}

// A provider's own path, kept as written: the core reads it relative to its home directory.
// The core may run with elevated rights, so the path must stay inside that home: an absolute path
// or one that climbs out with ".." is refused.
void checkOwnPath(const std::string& name, const Json& path) {
    const QString provider = QString::fromStdString(name);
    if (!path.is_string())
        throw ProviderPathException(
            QStringLiteral("provider \"%1\" has a path that is not a text").arg(provider));
    const QString given = QString::fromStdString(path.get<std::string>());
    const QString cleaned = QDir::cleanPath(given);
    if (QDir::isAbsolutePath(given) || cleaned == u".." || cleaned.startsWith(u"../"))
        throw ProviderPathException(
            QStringLiteral("provider \"%1\" path \"%2\" lies outside the core's home directory")
                .arg(provider, given));
}

Json dnsSection(const TolvekConfig& effective, bool appendSystem) {
    Dns dns = effective.dns;
    dns.listen = dnsListenFor(effective);
    if (appendSystem)
        dns.nameserver.append(QStringLiteral("system://"));
    Json section = encodeValue(dns);
    Json policy = Json::object();
    for (const auto& [domain, resolver] : dns.nameserverPolicy)
        policy[key(domain)] = splitAddresses(resolver);
    section["nameserver-policy"] = std::move(policy);
    return section;
}

const Profile* currentProfile(const Config& config) {
    if (!config.currentProfileId)
        return nullptr;
    for (const Profile& profile : config.profiles)
        if (profile.id == *config.currentProfileId)
            return &profile;
    return nullptr;
}

} // namespace

CoreConfigGenerator::CoreConfigGenerator(ProfileStore& store)
    : CoreConfigGenerator(store, Options{}) {}

CoreConfigGenerator::CoreConfigGenerator(ProfileStore& store, Options options)
    : m_store(store), m_options(std::move(options)) {
    if (m_options.controllerSecret.isEmpty())
        m_options.controllerSecret = QString::fromLatin1(foundation::secureRandomBytes(16).toHex());
}

Config CoreConfigGenerator::config() const {
    return m_options.config ? m_options.config() : HeldConfig::read();
}

QCoro::Task<Json> CoreConfigGenerator::readProfileDocument(QString profileId) {
    const QString text = co_await m_store.readProfileText(std::move(profileId));
    co_return normaliseRulesKey(parseProfileYaml(text.toUtf8()));
}

QCoro::Task<Json> CoreConfigGenerator::applyScript(Json document, foundation::ScriptProps scripts) {
    const auto script = scripts.currentScript();
    if (!script)
        co_return document;
    makeRoom(document, 1);
    if (!document.contains("proxy-providers") || document["proxy-providers"].is_null())
        document["proxy-providers"] = Json::object();
    co_return co_await OverrideScriptRunner::run(script->content, std::move(document),
                                                 m_options.script);
}

QCoro::Task<Json> CoreConfigGenerator::generate(TolvekConfig effective) {
    const Config snapshot = config();
    const Profile* found = currentProfile(snapshot);
    if (!found)
        co_return Json::object();
    const Profile profile = *found;
    Json document = co_await readProfileDocument(profile.id);
    document = co_await applyScript(std::move(document), snapshot.scriptProps);
    co_return co_await finish(std::move(document), snapshot, profile, std::move(effective));
}

QCoro::Task<void> CoreConfigGenerator::placeProviders(Json& document, const QString& profileId) {
    const QString providersDir = co_await m_store.providersDirectory();
    for (const auto& [section, kind] :
         {std::pair{"proxy-providers", "proxies"}, std::pair{"rule-providers", "rules"}}) {
        const auto providers = document.find(section);
        if (providers == document.end() || providers->is_null())
            continue;
        if (!providers->is_object())
            throw ProfileFormatError(
                QStringLiteral("\"%1\" must be a map").arg(QLatin1String(section)));
        for (auto& [name, entry] : providers->items()) {
            if (!entry.is_object())
                continue;
            const auto type = entry.find("type");
            const auto url = entry.find("url");
            if (type != entry.end() && *type == "http" && url != entry.end()) {
                const QString address = url->is_string()
                                            ? QString::fromStdString(url->get<std::string>())
                                            : QString::fromStdString(url->dump());
                entry["path"] = key(ProfileStore::providerFileIn(providersDir, profileId,
                                                                 QLatin1String(kind), address));
            } else if (const auto path = entry.find("path");
                       path != entry.end() && !path->is_null()) {
                checkOwnPath(name, *path);
            }
        }
    }
}

QCoro::Task<Json> CoreConfigGenerator::finish(Json document, const Config& config,
                                              const Profile& profile, TolvekConfig effective) {
    const Tun tun = TunSettings::routeAddressFor(effective.tun, config.networkProps.routeMode);
    makeRoom(document, 32);

    document["external-controller"] = encodeValue(effective.externalController);
    // Set also while the controller is closed: a later update may open it on the running core.
    document["secret"] = key(m_options.controllerSecret);
    document["external-ui"] = "";
    document["interface-name"] = "";
    document["external-ui-url"] = "";
    document["tcp-concurrent"] = effective.tcpConcurrent;
    document["unified-delay"] = effective.unifiedDelay;
    document["ipv6"] = effective.ipv6;
    document["log-level"] = encodeValue(effective.logLevel);
    document["keep-alive-interval"] = effective.keepAliveInterval;
    document["mixed-port"] = effective.mixedPort;
    document["port"] = effective.port;
    document["socks-port"] = effective.socksPort;
    document["redir-port"] = effective.redirPort;
    document["tproxy-port"] = effective.tproxyPort;
    document["find-process-mode"] = encodeValue(effective.findProcessMode);
    document["allow-lan"] = effective.allowLan;
    document["mode"] = encodeValue(effective.mode);

    Json& tunMap = mapAt(document, "tun");
    tunMap["enable"] = tun.enable;
    tunMap["device"] = key(tun.device);
    tunMap["dns-hijack"] = encodeValue(tun.dnsHijack);
    tunMap["stack"] = encodeValue(tun.stack);
    tunMap["route-address"] = encodeValue(tun.routeAddress);
    tunMap["auto-route"] = tun.autoRoute;

    document["geodata-loader"] = encodeValue(effective.geodataLoader);
    textPorts(document);
    mapAt(document, "profile");
    co_await placeProviders(document, profile.id);
    mapAt(document, "profile")["store-selected"] = false;
    document["geox-url"] = encodeValue(effective.geoXUrl);
    document["global-ua"] = encodeValue(effective.globalUa);

    Json& hosts = mapAt(document, "hosts");
    for (const auto& [host, addresses] : effective.hosts)
        hosts[key(host)] = splitAddresses(addresses);

    Json& dns = mapAt(document, "dns");
    const auto enabled = dns.find("enable");
    const bool profileDnsOn = enabled != dns.end() && *enabled == true;
    if (config.overrideDns || !profileDnsOn)
        dns = dnsSection(effective, !profileDnsOn);

    if (const auto rules = document.find("rules");
        rules != document.end() && !rules->is_null() && !rules->is_array())
        throw ProfileFormatError(QStringLiteral("\"rules\" must be a list"));
    co_return profile.overrideData.applyTo(std::move(document), config.scriptProps);
}

SetupParams CoreConfigGenerator::buildSetupParams(Json rawConfig) const {
    const Config snapshot = config();
    SetupParams params;
    if (const Profile* profile = currentProfile(snapshot))
        params.selectedMap = profile->selectedMap;
    params.testUrl = snapshot.appSetting.testUrl;
    params.rawConfig = std::move(rawConfig);
    return params;
}

} // namespace norvane::core
