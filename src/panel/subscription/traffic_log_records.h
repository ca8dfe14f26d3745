#pragma once

#include "foundation/records/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace norvane::panel {

using foundation::Json;

// One traffic record as the panel sends it: bytes up and down, the day and the server's billing
// rate as the panel's text.
struct TrafficLogModel {
    qint64 u = 0;
    qint64 d = 0;
    std::optional<QDateTime> recordAt;
    std::optional<QString> serverRate;

    // `u` and `d` are required numbers (truncated), `record_at` Unix seconds, `server_rate` a
    // text; throws foundation::DecodeError otherwise.
    [[nodiscard]] static TrafficLogModel fromJson(const Json& json);
    // `record_at` as a date-time text.
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const TrafficLogModel&) const = default;
};

// The record as the traffic page uses it; a rate text that is not a number gives no rate.
struct TrafficLogEntry {
    std::optional<QDateTime> recordAt;
    qint64 u = 0;
    qint64 d = 0;
    std::optional<double> serverRate;

    [[nodiscard]] static TrafficLogEntry from(const TrafficLogModel& model);
    bool operator==(const TrafficLogEntry&) const = default;
};

struct TrafficLogState {
    QList<TrafficLogEntry> logs;
    bool isLoading = false;
    std::optional<QString> error;

    // Keeps each field whose new value is absent; `clearError` drops the error.
    [[nodiscard]] TrafficLogState copyWith(std::optional<QList<TrafficLogEntry>> nextLogs,
                                           std::optional<bool> loading,
                                           std::optional<QString> nextError,
                                           bool clearError = false) const;
    bool operator==(const TrafficLogState&) const = default;
};

} // namespace norvane::panel
