#include "panel/commerce/money.h"

#include <cmath>

namespace norvane::panel {

QString Money::toString() const {
    return QStringLiteral("Money(") + QString::number(amount) + QStringLiteral(", ") + currency +
           u')';
}

std::optional<qint64> wholeCents(double cents) {
    if (!std::isfinite(cents))
        return std::nullopt;
    const double rounded = std::round(cents); // halves away from zero
    // Beyond 2^53 a double no longer holds every whole number; no price comes near.
    constexpr double limit = 9007199254740992.0;
    if (rounded >= limit || rounded <= -limit)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

std::optional<qint64> parseYuanText(QStringView text) {
    text = text.trimmed();
    // At most 13 whole digits keep every amount far inside qint64.
    constexpr int maxWholeDigits = 13;
    qint64 yuan = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        if (i >= maxWholeDigits)
            return std::nullopt;
        yuan = yuan * 10 + (text[i].unicode() - u'0');
    }
    if (i == 0)
        return std::nullopt;
    qint64 fraction = 0;
    if (i < text.size()) {
        if (text[i] != u'.')
            return std::nullopt;
        ++i;
        const qsizetype decimals = text.size() - i;
        if (decimals < 1 || decimals > 2)
            return std::nullopt;
        for (qsizetype d = 0; d < decimals; ++d, ++i) {
            if (!(text[i].unicode() >= u'0' && text[i].unicode() <= u'9'))
                return std::nullopt;
            fraction = fraction * 10 + (text[i].unicode() - u'0');
        }
        if (decimals == 1)
            fraction *= 10;
    }
    const qint64 cents = yuan * 100 + fraction;
    if (cents < 1)
        return std::nullopt;
    return cents;
}

Json yuanJson(qint64 cents) {
    // One correctly rounded division: the nearest double to the decimal, which prints as it.
    return static_cast<double>(cents) / 100.0;
}

QString moneyText(qint64 cents) {
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(cents) : quint64(cents);
    return (negative ? QStringLiteral("-¥") : QStringLiteral("¥")) +
           QString::number(magnitude / 100) + u'.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace norvane::panel
