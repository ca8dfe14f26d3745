/*
 * Converts a restore record to log text, to JSON and back, and to a hash. Reading is all or
 * nothing: each check that fails gives an empty optional, so a caller gets either a complete
 * record or none.
 */
#include "system/dns_restore_record.h"

#include "foundation/util/text_form.h"

namespace norvane::system {

using nlohmann::ordered_json;

QString DnsRestoreRecord::toString() const {
    return QStringLiteral("DnsRestoreRecord(serviceName: ") + serviceName +
           QStringLiteral(", device: ") + device + QStringLiteral(", originalDns: ") +
           foundation::toText(originalDns) + u')';
}

ordered_json DnsRestoreRecord::toJson() const {
    // Starting from an explicit array keeps an empty server list as []; a default JSON value would
    // stay null, which fromJson rejects.
    ordered_json servers = ordered_json::array();
    for (const QString& server : originalDns)
        servers.push_back(server.toStdString());
    return ordered_json{{"serviceName", serviceName.toStdString()},
                        {"device", device.toStdString()},
                        {"originalDns", std::move(servers)}};
}

std::optional<DnsRestoreRecord> DnsRestoreRecord::fromJson(const ordered_json& json) {
    const auto nonEmptyText = [](const ordered_json& value) {
        // The type test must come first, because get_ref throws on a value that is not a string.
        return value.is_string() && !value.get_ref<const std::string&>().empty();
    };
    if (!json.is_object())
        return std::nullopt;
    const auto name = json.find("serviceName");
    const auto device = json.find("device");
    const auto servers = json.find("originalDns");
    if (name == json.end() || device == json.end() || servers == json.end() ||
        !nonEmptyText(*name) || !nonEmptyText(*device) || !servers->is_array())
        return std::nullopt;
    DnsRestoreRecord record{QString::fromStdString(name->get<std::string>()),
                            QString::fromStdString(device->get<std::string>()),
                            {}};
    for (const auto& server : *servers) {
        // One bad entry rejects the whole record instead of returning a shortened server list.
        if (!nonEmptyText(server))
            return std::nullopt;
        record.originalDns << QString::fromStdString(server.get<std::string>());
    }
    return record;
}

size_t qHash(const DnsRestoreRecord& record, size_t seed) noexcept {
    return qHashMulti(seed, record.serviceName, record.device, record.originalDns);
}

} // namespace norvane::system
