#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace norvane::system {

// The DNS servers a service had before the override, kept on disk until they are put back.
struct DnsRestoreRecord {
    QString serviceName;
    QString device;
    QStringList originalDns;

    bool operator==(const DnsRestoreRecord&) const = default;
    [[nodiscard]] QString toString() const;

    // {"serviceName", "device", "originalDns"} in this order.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    // None when the value is not of that shape (non-empty names, non-empty server texts).
    [[nodiscard]] static std::optional<DnsRestoreRecord>
    fromJson(const nlohmann::ordered_json& json);
};

// Hashes alike exactly what compares equal: both names and the servers in their order.
[[nodiscard]] size_t qHash(const DnsRestoreRecord& record, size_t seed = 0) noexcept;

} // namespace norvane::system

template <> struct std::hash<norvane::system::DnsRestoreRecord> {
    size_t operator()(const norvane::system::DnsRestoreRecord& record) const noexcept {
        return norvane::system::qHash(record);
    }
};
