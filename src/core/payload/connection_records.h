#pragma once

#include "core/tolvek_config.h"
#include "foundation/log/log_level.h"
#include "foundation/records/json_codec.h"
#include "foundation/records/record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <optional>
#include <string_view>

namespace norvane::core {

using foundation::FieldOptions;
using foundation::Json;
using foundation::LogLevel;

// Who connects where. Ports are texts.
struct Metadata {
    qint64 uid = 0;
    QString network;
    QString sourceIP;
    QString sourcePort;
    QString destinationIP;
    QString destinationPort;
    QString host;
    std::optional<DnsMode> dnsMode; // "fake-ip" on the wire
    QString process;
    QString processPath;
    QString remoteDestination;
    QList<QString> sourceGeoIP;
    QList<QString> destinationGeoIP;
    QString destinationIPASN;
    QString sourceIPASN;
    QString specialRules;
    QString specialProxy;

    bool operator==(const Metadata&) const = default;
};
BOOST_DESCRIBE_STRUCT(Metadata, (),
                      (uid, network, sourceIP, sourcePort, destinationIP, destinationPort, host,
                       dnsMode, process, processPath, remoteDestination, sourceGeoIP,
                       destinationGeoIP, destinationIPASN, sourceIPASN, specialRules, specialProxy))

// One live connection reported by the core.
struct TrackerInfo {
    QString id{};
    qint64 upload = 0;
    qint64 download = 0;
    QDateTime start{};
    Metadata metadata{};
    QList<QString> chains{};
    QString rule{};
    QString rulePayload{};
    std::optional<qint64> downloadSpeed{};
    std::optional<qint64> uploadSpeed{};

    static constexpr FieldOptions fieldOptions(std::string_view field) {
        if (field == "id" || field == "start" || field == "metadata" || field == "chains" ||
            field == "rule" || field == "rulePayload")
            return {.required = true};
        return {};
    }
    bool operator==(const TrackerInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(TrackerInfo, (),
                      (id, upload, download, start, metadata, chains, rule, rulePayload,
                       downloadSpeed, uploadSpeed))

// The local time now as "yyyy-MM-dd HH:mm:ss" (the app clock).
[[nodiscard]] QString nowDisplayText();

// One line of the logs view. Reading always stamps the time it is read, whatever the JSON holds.
struct Log {
    LogLevel logLevel = LogLevel::info;
    QString payload{};
    QString dateTime{};

    // An info line made now.
    [[nodiscard]] static Log app(QString payload);

    static constexpr FieldOptions fieldOptions(std::string_view field) {
        if (field == "logLevel")
            return {.key = "LogLevel"};
        if (field == "payload")
            return {.key = "Payload"};
        return {};
    }
    [[nodiscard]] static Log fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    bool operator==(const Log&) const = default;
};
BOOST_DESCRIBE_STRUCT(Log, (), (logLevel, payload, dateTime))

// One traffic figure: bytes per second for a sample, bytes for a total.
struct Traffic {
    qint64 up = 0;
    qint64 down = 0;

    bool operator==(const Traffic&) const = default;
};
BOOST_DESCRIBE_STRUCT(Traffic, (), (up, down))

// The views that keep a search text in the application state.
enum class QueryTag { proxies };
BOOST_DESCRIBE_ENUM(QueryTag, proxies)

} // namespace norvane::core

template <> struct norvane::foundation::JsonCodec<norvane::core::Log> {
    static Json encode(const norvane::core::Log& value) { return value.toJson(); }
    static norvane::core::Log decode(const Json& json) {
        return norvane::core::Log::fromJson(json);
    }
};
