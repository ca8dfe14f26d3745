#pragma once

#include "foundation/async/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/describe/enum.hpp>
#include <optional>

namespace norvane::foundation {

// Durations print as hours:minutes:seconds.microseconds ("0:00:03.000000").
[[nodiscard]] QString formatDuration(Micros duration);

// Unix seconds of the panel's records, both ways.
namespace TimestampConverter {
[[nodiscard]] QDateTime fromJson(qint64 seconds);
[[nodiscard]] std::optional<QDateTime> fromJsonNullable(std::optional<qint64> seconds);
// Whole seconds, truncated toward zero (0.5 s before the epoch gives 0).
[[nodiscard]] qint64 toJson(const QDateTime& dateTime);
[[nodiscard]] std::optional<qint64> toJsonNullable(const std::optional<QDateTime>& dateTime);
} // namespace TimestampConverter

// True when the time lies strictly before now (the app clock).
[[nodiscard]] bool isPast(const QDateTime& dateTime);

namespace DoubleFormat {
// One decimal, then trailing zeros and point dropped: 2.26 -> "2.3", 100.0 -> "100".
[[nodiscard]] QString toFixedTrimmed(double value);
} // namespace DoubleFormat

enum class TrafficUnit { B, KB, MB, GB, TB };
BOOST_DESCRIBE_ENUM(TrafficUnit, B, KB, MB, GB, TB)

struct TrafficShow {
    QString value;
    TrafficUnit unit;
    [[nodiscard]] QString unitName() const;
    [[nodiscard]] QString text() const { return value + unitName(); }
    bool operator==(const TrafficShow&) const = default;
};
// Divides by 1024 while the value is at least 1024 and the unit is below TB.
[[nodiscard]] TrafficShow trafficShow(double bytes);

// 36 lower-case characters, 8-4-4-4-12.
[[nodiscard]] QString newUuidV4();
// Decimal microseconds since the epoch followed by 8 random letters a-z.
[[nodiscard]] QString newRequestIdSuffix();

// Decodes what follows the first "base64," up to the end of that line.
[[nodiscard]] std::optional<QByteArray> decodeDataUrlBase64(const QString& text);

// item, separator, item, ...
template <typename T> [[nodiscard]] QList<T> separated(const QList<T>& items, const T& separator) {
    QList<T> out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(items[i]);
    }
    return out;
}

} // namespace norvane::foundation
