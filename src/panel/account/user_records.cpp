#include "panel/account/user_records.h"

#include <cmath>
#include <limits>

namespace norvane::panel {

namespace {

using foundation::DecodeError;

const Json* field(const Json& json, const char* key) {
    const auto found = json.find(key);
    return found == json.end() || found->is_null() ? nullptr : &*found;
}

template <typename T> T readAs(const Json& value, const char* key) {
    try {
        return foundation::decodeValue<T>(value, false);
    } catch (const DecodeError& error) {
        throw error.under(QLatin1String(key));
    }
}

QString requiredText(const Json& json, const char* key) {
    const Json* value = field(json, key);
    if (!value)
        throw DecodeError(QStringLiteral("missing"), QLatin1String(key));
    return readAs<QString>(*value, key);
}

template <typename T> std::optional<T> maybe(const Json& json, const char* key) {
    const Json* value = field(json, key);
    return value ? std::optional<T>(readAs<T>(*value, key)) : std::nullopt;
}

// true, or the integer 1; any other value is false; absent or null gives the default.
bool flag(const Json& json, const char* key, bool absent) {
    const Json* value = field(json, key);
    if (!value)
        return absent;
    if (value->is_boolean())
        return value->get<bool>();
    return value->is_number_integer() && value->get<qint64>() == 1;
}

// Seconds after the epoch, their integer part, in local time; a count no date-time holds fails.
std::optional<QDateTime> date(const Json& json, const char* key) {
    const std::optional<qint64> seconds = maybe<qint64>(json, key);
    if (!seconds)
        return std::nullopt;
    std::optional<QDateTime> time = foundation::dateTimeFromSeconds(*seconds);
    if (!time)
        throw DecodeError(QStringLiteral("date out of range"), QLatin1String(key));
    return time;
}

std::optional<QString> telegram(const Json& json) {
    const Json* value = field(json, "telegram_id");
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

Json dateJson(const std::optional<QDateTime>& time) {
    return time ? Json(foundation::secondsSinceEpoch(*time)) : Json();
}

template <typename T> Json valueJson(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

UserFields readFields(const Json& json) {
    if (!json.is_object())
        throw foundation::detail::typeError("an object", json);
    UserFields out;
    out.email = requiredText(json, "email");
    out.transferEnable = maybe<double>(json, "transfer_enable").value_or(0);
    out.lastLoginAt = date(json, "last_login_at");
    out.createdAt = date(json, "created_at");
    out.banned = flag(json, "banned", false);
    out.remindExpire = flag(json, "remind_expire", true);
    out.remindTraffic = flag(json, "remind_traffic", true);
    out.expiredAt = date(json, "expired_at");
    out.balance = maybe<double>(json, "balance").value_or(0);
    out.commissionBalance = maybe<double>(json, "commission_balance").value_or(0);
    out.planId = maybe<qint64>(json, "plan_id");
    out.discount = maybe<double>(json, "discount");
    out.commissionRate = maybe<double>(json, "commission_rate");
    out.telegramId = telegram(json);
    out.uuid = requiredText(json, "uuid");
    out.avatarUrl = maybe<QString>(json, "avatar_url").value_or(QString());
    return out;
}

Json writeFields(const UserFields& u) {
    return Json{{"email", u.email.toStdString()},
                {"transfer_enable", u.transferEnable},
                {"last_login_at", dateJson(u.lastLoginAt)},
                {"created_at", dateJson(u.createdAt)},
                {"banned", u.banned},
                {"remind_expire", u.remindExpire},
                {"remind_traffic", u.remindTraffic},
                {"expired_at", dateJson(u.expiredAt)},
                {"balance", u.balance},
                {"commission_balance", u.commissionBalance},
                {"plan_id", valueJson(u.planId)},
                {"discount", valueJson(u.discount)},
                {"commission_rate", valueJson(u.commissionRate)},
                {"telegram_id", u.telegramId ? Json(u.telegramId->toStdString()) : Json()},
                {"uuid", u.uuid.toStdString()},
                {"avatar_url", u.avatarUrl.toStdString()}};
}

// "Type(email: ..., ...)": the fields' own text form under the record's name.
QString fieldsText(const QString& type, const UserFields& fields) {
    static const qsizetype own = QStringLiteral("UserFields").size();
    return type + foundation::toText(fields).mid(own);
}

size_t fieldsHash(const QString& type, const UserFields& fields) {
    size_t seed = qHash(type);
    boost::hash_combine(seed, foundation::hashValue(fields));
    return seed;
}

} // namespace

UserInfo UserInfo::fromJson(const Json& json) {
    UserInfo out;
    static_cast<UserFields&>(out) = readFields(json);
    return out;
}

Json UserInfo::toJson() const {
    return writeFields(*this);
}

QString UserInfo::toString() const {
    return fieldsText(QStringLiteral("UserInfo"), *this);
}

size_t UserInfo::hash() const {
    return fieldsHash(QStringLiteral("UserInfo"), *this);
}

UserModel UserModel::from(const UserInfo& info) {
    UserModel out;
    static_cast<UserFields&>(out) = info;
    return out;
}

UserModel UserModel::fromJson(const Json& json) {
    return from(UserInfo::fromJson(json));
}

Json UserModel::toJson() const {
    return writeFields(*this);
}

QString UserModel::toString() const {
    return fieldsText(QStringLiteral("UserModel"), *this);
}

size_t UserModel::hash() const {
    return fieldsHash(QStringLiteral("UserModel"), *this);
}

DomainUser DomainUser::from(const UserModel& model) {
    DomainUser out;
    out.email = model.email;
    out.uuid = model.uuid;
    out.avatarUrl = model.avatarUrl;
    out.planId = model.planId;
    out.transferLimit = foundation::clampedInteger(model.transferEnable);
    out.balanceInCents = foundation::clampedInteger(model.balance);
    out.commissionBalanceInCents = foundation::clampedInteger(model.commissionBalance);
    out.expiredAt = model.expiredAt;
    out.lastLoginAt = model.lastLoginAt;
    out.createdAt = model.createdAt;
    out.banned = model.banned;
    out.remindExpire = model.remindExpire;
    out.remindTraffic = model.remindTraffic;
    out.discount = model.discount;
    out.commissionRate = model.commissionRate;
    out.telegramId = model.telegramId;
    return out;
}

} // namespace norvane::panel
