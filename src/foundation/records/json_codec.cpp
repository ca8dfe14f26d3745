/*
 * Holds the codec's non-template parts: decode errors that carry a path, number and time
 * conversions, and the translation of field names to keys. Enclosing records, lists and maps catch
 * a DecodeError and rethrow the copy made by under or underIndex, so a path grows from the inside
 * out. Values beyond 64 bits are met differently: integerFrom throws, clampedInteger saturates,
 * and dateTimeFromSeconds returns none.
 */
#include "foundation/records/json_codec.h"

#include <cmath>
#include <limits>

#include <QChar>

namespace norvane::foundation {

namespace {
QString composed(const QString& reason, const QString& path) {
    return path.isEmpty() ? reason : path + QStringLiteral(": ") + reason;
}
} // namespace

// The base is initialised before the members, so composed reads both strings before they are moved
// from.
DecodeError::DecodeError(QString reason, QString path)
    : AppError(QStringLiteral("DECODE_ERROR"), composed(reason, path)), m_reason(std::move(reason)),
      m_path(std::move(path)) {}

DecodeError DecodeError::unknownWord(QString reason) {
    DecodeError error(std::move(reason));
    error.m_unknownWord = true;
    return error;
}

DecodeError DecodeError::under(const QString& key) const {
    QString path = key;
    // An index attaches without a dot: "profiles" over "[2].id" gives "profiles[2].id".
    if (!m_path.isEmpty())
        path += m_path.startsWith(u'[') ? m_path : u'.' + m_path;
    // Built from the bare reason, since the message already contains the old path. The constructor
    // clears the unknown-word flag, so it is copied by hand.
    DecodeError error(m_reason, path);
    error.m_unknownWord = m_unknownWord;
    return error;
}

DecodeError DecodeError::underIndex(qsizetype index) const {
    QString path = u'[' + QString::number(index) + u']';
    if (!m_path.isEmpty())
        path += m_path.startsWith(u'[') ? m_path : u'.' + m_path;
    DecodeError error(m_reason, path);
    error.m_unknownWord = m_unknownWord;
    return error;
}

std::optional<QDateTime> dateTimeFromSeconds(qint64 seconds) {
    // Keeps seconds * 1000 within qint64, as QDateTime counts in milliseconds.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1000;
    if (seconds <= -limit || seconds >= limit)
        return std::nullopt;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds);
    if (!time.isValid() || time.toSecsSinceEpoch() != seconds)
        return std::nullopt;
    return time;
}

qint64 secondsSinceEpoch(const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    // The remainder takes the sign of ms: -1500 gives -1 - 1 = -2, while -2000 has no remainder
    // and stays -2.
    return ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
}

qint64 clampedInteger(double value) {
    constexpr double top = 9.2233720368547758e18; // 2^63
    if (std::isnan(value))
        return 0;
    // 2^63 itself is already one past the largest qint64, hence >=; casting it would be undefined.
    if (value >= top)
        return std::numeric_limits<qint64>::max();
    if (value <= -top)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

namespace detail {

std::string jsonKeyFor(std::string_view field, KeyStyle style) {
    if (style == KeyStyle::lowerCamel)
        return std::string(field);
    const char separator = style == KeyStyle::kebab ? '-' : '_';
    std::string key;
    key.reserve(field.size() + 4);
    // Each capital gets its own separator, so "useURL" becomes "use-u-r-l" in kebab style.
    for (const char c : field) {
        if (c >= 'A' && c <= 'Z') {
            key += separator;
            key += static_cast<char>(c - 'A' + 'a');
        } else {
            key += c;
        }
    }
    return key;
}

DecodeError typeError(const char* expected, const Json& got) {
    return DecodeError(QStringLiteral("expected %1, got %2")
                           .arg(QLatin1String(expected), QLatin1String(got.type_name())));
}

// Any JSON number, truncated toward zero; a real beyond the 64-bit range fails rather than
// wrapping.
qint64 integerFrom(const Json& json) {
    // is_number_integer is also true for unsigned values, which need the upper-bound check below.
    if (json.is_number_integer() && !json.is_number_unsigned())
        return json.get<qint64>();
    if (json.is_number_unsigned()) {
        const auto value = json.get<quint64>();
        if (value > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            throw DecodeError(QStringLiteral("number out of range"));
        return static_cast<qint64>(value);
    }
    if (json.is_number_float()) {
        const double value = std::trunc(json.get<double>());
        // The negated form also rejects NaN, for which both comparisons are false.
        if (!(value >= -9.2233720368547758e18 && value < 9.2233720368547758e18))
            throw DecodeError(QStringLiteral("number out of range"));
        return static_cast<qint64>(value);
    }
    throw typeError("a number", json);
}

} // namespace detail

} // namespace norvane::foundation
