#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/records/ordered_map.h"
#include "foundation/records/record.h"

#include <QDateTime>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>

namespace norvane::panel {

using foundation::Json;

// The sixteen fields of the panel's user object. Dates are whole seconds after the epoch held
// in local time; money amounts are in cents, transferEnable in bytes.
struct UserFields {
    QString email;
    double transferEnable = 0;
    std::optional<QDateTime> lastLoginAt;
    std::optional<QDateTime> createdAt;
    bool banned = false;
    bool remindExpire = true;
    bool remindTraffic = true;
    std::optional<QDateTime> expiredAt;
    double balance = 0;
    double commissionBalance = 0;
    std::optional<qint64> planId;
    std::optional<double> discount;
    std::optional<double> commissionRate;
    std::optional<QString> telegramId;
    QString uuid;
    QString avatarUrl;

    bool operator==(const UserFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(UserFields, (),
                      (email, transferEnable, lastLoginAt, createdAt, banned, remindExpire,
                       remindTraffic, expiredAt, balance, commissionBalance, planId, discount,
                       commissionRate, telegramId, uuid, avatarUrl))

// The user object as the panel sends it (GET /api/v1/user/info, snake_case keys). Flags take
// true, false or the integer 1; a date is any number of seconds; telegram_id may be a number.
struct UserInfo : UserFields {
    // Throws foundation::DecodeError: email or uuid missing or not a text, a number field or a
    // text field holding another kind, a date outside what a date-time holds.
    [[nodiscard]] static UserInfo fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] size_t hash() const;
    bool operator==(const UserInfo&) const = default;
};

// What the user service hands on: the same fields and JSON form.
struct UserModel : UserFields {
    [[nodiscard]] static UserModel from(const UserInfo& info);
    [[nodiscard]] static UserModel fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] size_t hash() const;
    bool operator==(const UserModel&) const = default;
};

// The signed-in user as the client keeps it. Traffic counts stay 0 here (the subscription
// carries them); dates travel as ISO-8601 local texts.
struct DomainUser {
    QString email;
    QString uuid;
    QString avatarUrl;
    std::optional<qint64> planId;
    qint64 transferLimit = 0;
    qint64 uploadedBytes = 0;
    qint64 downloadedBytes = 0;
    qint64 balanceInCents = 0;
    qint64 commissionBalanceInCents = 0;
    std::optional<QDateTime> expiredAt;
    std::optional<QDateTime> lastLoginAt;
    std::optional<QDateTime> createdAt;
    bool banned = false;
    bool remindExpire = true;
    bool remindTraffic = true;
    std::optional<double> discount;
    std::optional<double> commissionRate;
    std::optional<QString> telegramId;
    foundation::OrderedMap<QString, Json> metadata;

    [[nodiscard]] static DomainUser from(const UserModel& model);
    bool operator==(const DomainUser&) const = default;
};
BOOST_DESCRIBE_STRUCT(DomainUser, (),
                      (email, uuid, avatarUrl, planId, transferLimit, uploadedBytes,
                       downloadedBytes, balanceInCents, commissionBalanceInCents, expiredAt,
                       lastLoginAt, createdAt, banned, remindExpire, remindTraffic, discount,
                       commissionRate, telegramId, metadata))

} // namespace norvane::panel
