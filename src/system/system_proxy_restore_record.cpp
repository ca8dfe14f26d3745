/*
 * Turns proxy settings into JSON and back, parses the text that reports them, and keeps the record
 * on disk. Saving goes from the record through toJson to the file; loading goes the other way and
 * accepts either a complete record or nothing. The two text parsers stand apart from the store and
 * yield the values that the record's types hold.
 */
#include "system/system_proxy_restore_record.h"

#include "system/system_errors.h"

#include <QDir>
#include <QRegularExpression>

namespace norvane::system {

using nlohmann::ordered_json;

namespace {

ordered_json settingJson(const ProxyServerSetting& setting) {
    return ordered_json{{"enabled", setting.enabled},
                        {"server", setting.server.toStdString()},
                        {"port", setting.port}};
}

// Each key is tested for presence and type before it is read, and one mismatch refuses the
// setting. The port must be a JSON integer, so the string "8080" or the number 8080.5 fails.
std::optional<ProxyServerSetting> settingFromJson(const ordered_json& json) {
    if (!json.is_object() || !json.contains("enabled") || !json["enabled"].is_boolean() ||
        !json.contains("server") || !json["server"].is_string() || !json.contains("port") ||
        !json["port"].is_number_integer())
        return std::nullopt;
    return ProxyServerSetting{json["enabled"].get<bool>(),
                              QString::fromStdString(json["server"].get<std::string>()),
                              json["port"].get<int>()};
}

ordered_json textList(const QStringList& texts) {
    // Starting from array() makes an empty list come out as [], which fromJson accepts; a default
    // value would be null and be refused.
    ordered_json list = ordered_json::array();
    for (const QString& text : texts)
        list.push_back(text.toStdString());
    return list;
}

} // namespace

// Gives the first entry with exactly this name, or null. The pointer leads into services, so it is
// valid only until that vector changes or the record goes away.
const ServiceProxySettings* SystemProxyRestoreRecord::find(const QString& serviceName) const {
    for (const auto& service : services)
        if (service.serviceName == serviceName)
            return &service;
    return nullptr;
}

ordered_json SystemProxyRestoreRecord::toJson() const {
    ordered_json list = ordered_json::array();
    for (const auto& s : services)
        list.push_back(ordered_json{{"serviceName", s.serviceName.toStdString()},
                                    {"web", settingJson(s.web)},
                                    {"secureWeb", settingJson(s.secureWeb)},
                                    {"socks", settingJson(s.socks)},
                                    {"bypassDomains", textList(s.bypassDomains)}});
    return ordered_json{{"services", std::move(list)}};
}

std::optional<SystemProxyRestoreRecord>
SystemProxyRestoreRecord::fromJson(const ordered_json& json) {
    if (!json.is_object() || !json.contains("services") || !json["services"].is_array())
        return std::nullopt;
    SystemProxyRestoreRecord record;
    for (const auto& item : json["services"]) {
        // The order matters: get_ref needs a string, so the type is checked before the test for an
        // empty name. One bad entry rejects the whole record.
        if (!item.is_object() || !item.contains("serviceName") ||
            !item["serviceName"].is_string() ||
            item["serviceName"].get_ref<const std::string&>().empty() ||
            !item.contains("bypassDomains") || !item["bypassDomains"].is_array())
            return std::nullopt;
        // A missing key becomes a JSON null here, which settingFromJson refuses because it is not
        // an object.
        const auto web = settingFromJson(item.value("web", ordered_json()));
        const auto secureWeb = settingFromJson(item.value("secureWeb", ordered_json()));
        const auto socks = settingFromJson(item.value("socks", ordered_json()));
        if (!web || !secureWeb || !socks)
            return std::nullopt;
        ServiceProxySettings service{QString::fromStdString(item["serviceName"].get<std::string>()),
                                     *web,
                                     *secureWeb,
                                     *socks,
                                     {}};
        for (const auto& domain : item["bypassDomains"]) {
            if (!domain.is_string())
                return std::nullopt;
            service.bypassDomains << QString::fromStdString(domain.get<std::string>());
        }
        record.services.push_back(std::move(service));
    }
    return record;
}

std::optional<ProxyServerSetting> parseProxyServerSetting(const QString& text) {
    // Only spaces and tabs are skipped after the colon, not line ends. With "Server:" left blank
    // and "Port: 0" below it, the server is captured as empty instead of taking in the next line.
    static const QRegularExpression line(
        QStringLiteral(R"(^\s*(Enabled|Server|Port):[ \t]*(.*?)\s*$)"),
        QRegularExpression::MultilineOption);
    std::optional<QString> enabled, server, port;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        auto& slot = m.captured(1) == u"Enabled"  ? enabled
                     : m.captured(1) == u"Server" ? server
                                                  : port;
        // The first line for a name wins; later repeats are ignored.
        if (!slot)
            slot = m.captured(2);
    }
    if (!enabled || !server || !port)
        return std::nullopt;
    bool portOk = false;
    const int portValue = port->toInt(&portOk);
    if (!portOk || (*enabled != u"Yes" && *enabled != u"No"))
        return std::nullopt;
    return ProxyServerSetting{*enabled == u"Yes", *server, portValue};
}

QStringList parseBypassDomains(const QString& text) {
    const QString trimmed = text.trimmed();
    // The tool answers with this sentence when there are no domains; without the check it would be
    // read as a domain.
    if (trimmed.startsWith(QStringLiteral("There aren't any bypass domains set on")))
        return {};
    QStringList domains;
    for (const QString& line : trimmed.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            domains << line.trimmed();
    }
    return domains;
}

SystemProxyRestoreStore::SystemProxyRestoreStore(const QString& dataDir)
    : m_file(QDir(dataDir).filePath(fileName)) {}

QCoro::Task<std::optional<SystemProxyRestoreRecord>> SystemProxyRestoreStore::load() const {
    const auto json = co_await m_file.readJson();
    if (!json)
        co_return std::nullopt;
    // Malformed JSON and well-formed JSON of another shape both end in the same error.
    auto record = json->is_discarded() ? std::nullopt : SystemProxyRestoreRecord::fromJson(*json);
    if (!record)
        throw SystemProxyError(proxy_codes::restoreRecordInvalid,
                               m_file.path() + QStringLiteral(" is not a proxy restore record"));
    co_return record;
}

QCoro::Task<> SystemProxyRestoreStore::save(SystemProxyRestoreRecord record) const {
    // The JSON temporary lives until the awaited write ends, so writeJson can take it by
    // reference.
    co_await m_file.writeJson(record.toJson());
}

QCoro::Task<> SystemProxyRestoreStore::remove() const {
    co_await m_file.remove();
}

QCoro::Task<QString> SystemProxyRestoreStore::moveAside() const {
    co_return co_await m_file.moveAside();
}

} // namespace norvane::system
