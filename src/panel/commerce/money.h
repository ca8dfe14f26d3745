#pragma once

#include "foundation/records/json_codec.h"

#include <QString>
#include <QStringView>
#include <optional>

// Money in the client is whole cents from end to end: panel amounts are read into cents, typed
// amounts are parsed into cents, and yuan are only ever written out from cents. Binary reals
// never carry an amount between two steps.
namespace norvane::panel {

using foundation::Json;

// An amount in the currency's minor unit (cents) with its currency; every panel amount is CNY.
struct Money {
    qint64 amount = 0;
    QString currency = QStringLiteral("CNY");

    [[nodiscard]] static Money cny(qint64 cents) { return Money{cents, QStringLiteral("CNY")}; }
    // "Money(1999, CNY)".
    [[nodiscard]] QString toString() const;
    bool operator==(const Money&) const = default;
};

// A panel amount in cents as it arrives, possibly with a binary fraction (1998.9999999999998):
// the nearest whole cent, halves away from zero. None when it is not finite or out of range.
[[nodiscard]] std::optional<qint64> wholeCents(double cents);

// A yuan amount read from its decimal text ("19.9", "20", "0.01") into cents: digits, then
// optionally a point and one or two digits; surrounding blanks are ignored. None for anything
// else (a sign, an exponent, a third decimal, no digit before the point) and for amounts below
// one cent.
[[nodiscard]] std::optional<qint64> parseYuanText(QStringView text);

// Yuan as a JSON number written from cents: 1999 gives 19.99, 2000 gives 20.0.
[[nodiscard]] Json yuanJson(qint64 cents);

// The amount as the screens show it: "¥" and the yuan with two decimals ("¥19.99", "-¥0.50").
[[nodiscard]] QString moneyText(qint64 cents);

} // namespace norvane::panel

namespace norvane::foundation {
template <> struct JsonCodec<panel::Money> {
    static Json encode(const panel::Money& money) {
        return Json{{"amount", money.amount}, {"currency", money.currency.toStdString()}};
    }
    static panel::Money decode(const Json& json) {
        return panel::Money{decodeRecordField<qint64>(json, "amount"),
                            decodeRecordField<QString>(json, "currency")};
    }
    template <typename T> static T decodeRecordField(const Json& json, const char* key) {
        if (!json.is_object() || !json.contains(key))
            throw DecodeError(QStringLiteral("missing"), QLatin1String(key));
        return decodeValue<T>(json.at(key));
    }
};
} // namespace norvane::foundation
