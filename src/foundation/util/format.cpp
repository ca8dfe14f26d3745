#include "foundation/util/format.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>

namespace norvane::foundation {

QString formatDuration(Micros duration) {
    qint64 us = duration.count();
    const bool negative = us < 0;
    if (negative)
        us = -us;
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = (us / 60'000'000LL) % 60;
    const qint64 seconds = (us / 1'000'000LL) % 60;
    const qint64 micros = us % 1'000'000LL;
    return (negative ? QStringLiteral("-") : QString()) + QStringLiteral("%1:%2:%3.%4")
                                                              .arg(hours)
                                                              .arg(minutes, 2, 10, QLatin1Char('0'))
                                                              .arg(seconds, 2, 10, QLatin1Char('0'))
                                                              .arg(micros, 6, 10, QLatin1Char('0'));
}

QDateTime TimestampConverter::fromJson(qint64 seconds) {
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000).toLocalTime();
}

std::optional<QDateTime> TimestampConverter::fromJsonNullable(std::optional<qint64> seconds) {
    if (!seconds)
        return std::nullopt;
    return fromJson(*seconds);
}

qint64 TimestampConverter::toJson(const QDateTime& dateTime) {
    return dateTime.toMSecsSinceEpoch() / 1000; // C++ division truncates toward zero
}

std::optional<qint64> TimestampConverter::toJsonNullable(const std::optional<QDateTime>& dateTime) {
    if (!dateTime)
        return std::nullopt;
    return toJson(*dateTime);
}

bool isPast(const QDateTime& dateTime) {
    return dateTime.toMSecsSinceEpoch() * 1000 < Clock::current().nowMicros();
}

QString DoubleFormat::toFixedTrimmed(double value) {
    QString text = QString::number(value, 'f', 1);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString TrafficShow::unitName() const {
    static const char* const names[] = {"B", "KB", "MB", "GB", "TB"};
    return QString::fromLatin1(names[static_cast<int>(unit)]);
}

TrafficShow trafficShow(double bytes) {
    int unit = 0;
    while (bytes >= 1024 && unit < static_cast<int>(TrafficUnit::TB)) {
        bytes /= 1024;
        ++unit;
    }
    return {DoubleFormat::toFixedTrimmed(bytes), static_cast<TrafficUnit>(unit)};
}

QString newUuidV4() {
    quint8 bytes[16];
    auto* rng = QRandomGenerator::global();
    for (auto& b : bytes)
        b = static_cast<quint8>(rng->bounded(256));
    bytes[6] = static_cast<quint8>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<quint8>((bytes[8] & 0x3F) | 0x80);
    QString out;
    out.reserve(36);
    static const char* const hex = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += u'-';
        out += QLatin1Char(hex[bytes[i] >> 4]);
        out += QLatin1Char(hex[bytes[i] & 0x0F]);
    }
    return out;
}

QString newRequestIdSuffix() {
    QString out = QString::number(Clock::current().nowMicros());
    auto* rng = QRandomGenerator::global();
    for (int i = 0; i < 8; ++i)
        out += QChar(u'a' + static_cast<char16_t>(rng->bounded(26)));
    return out;
}

std::optional<QByteArray> decodeDataUrlBase64(const QString& text) {
    static const QString marker = QStringLiteral("base64,");
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    QString rest = text.mid(at + marker.size());
    const qsizetype lineEnd = rest.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        rest.truncate(lineEnd);
    if (rest.isEmpty())
        return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(
        rest.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace norvane::foundation
