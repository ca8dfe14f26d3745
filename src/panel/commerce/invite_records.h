#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/records/record.h"
#include "panel/commerce/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/describe/class.hpp>

namespace norvane::panel {

using foundation::Json;

// One invite code as the panel keeps it. Every key is required; numbers read into integers
// drop their fraction, and a flag sent as a number is a parse failure.
struct InviteCodeFields {
    qint64 userId = 0;
    QString code;
    qint64 pv = 0;
    bool status = false;
    QDateTime createdAt;
    QDateTime updatedAt;

    [[nodiscard]] static InviteCodeFields read(const Json& json);
    [[nodiscard]] Json toJson() const;
    bool operator==(const InviteCodeFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(InviteCodeFields, (), (userId, code, pv, status, createdAt, updatedAt))

struct InviteCode : InviteCodeFields {
    [[nodiscard]] static InviteCode fromJson(const Json& json) { return {read(json)}; }
    [[nodiscard]] QString toString() const;
    bool operator==(const InviteCode&) const = default;
};

struct InviteCodeModel : InviteCodeFields {
    [[nodiscard]] static InviteCodeModel from(const InviteCode& code) { return {code}; }
    [[nodiscard]] QString toString() const;
    bool operator==(const InviteCodeModel&) const = default;
};

// The invite statistics by position: invitees, earnings, pending, rate, available; a position
// the list does not reach reads 0.
struct InviteStat {
    static constexpr qsizetype invites = 0;
    static constexpr qsizetype earnings = 1;
    static constexpr qsizetype pending = 2;
    static constexpr qsizetype rate = 3;
    static constexpr qsizetype available = 4;
    [[nodiscard]] static qint64 at(const QList<qint64>& stat, qsizetype position) {
        return position < stat.size() ? stat[position] : 0;
    }
};

// The answer of the invite fetch: the user's codes in the panel's order and the statistics.
struct InviteInfo {
    QList<InviteCode> codes;
    QList<qint64> stat;

    [[nodiscard]] static InviteInfo fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const InviteInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(InviteInfo, (), (codes, stat))

struct InviteInfoModel {
    QList<InviteCodeModel> codes;
    QList<qint64> stat;

    [[nodiscard]] static InviteInfoModel from(const InviteInfo& info);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const InviteInfoModel&) const = default;
};
BOOST_DESCRIBE_STRUCT(InviteInfoModel, (), (codes, stat))

// One commission entry; `getAmount` is the commission in cents.
struct CommissionDetailFields {
    qint64 id = 0;
    qint64 orderAmount = 0;
    QString tradeNo;
    qint64 getAmount = 0;
    QDateTime createdAt;

    [[nodiscard]] static CommissionDetailFields read(const Json& json);
    [[nodiscard]] Json toJson() const;
    bool operator==(const CommissionDetailFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(CommissionDetailFields, (), (id, orderAmount, tradeNo, getAmount, createdAt))

struct CommissionDetail : CommissionDetailFields {
    [[nodiscard]] static CommissionDetail fromJson(const Json& json) { return {read(json)}; }
    [[nodiscard]] QString toString() const;
    bool operator==(const CommissionDetail&) const = default;
};

struct CommissionDetailModel : CommissionDetailFields {
    [[nodiscard]] static CommissionDetailModel from(const CommissionDetail& d) { return {d}; }
    [[nodiscard]] QString toString() const;
    bool operator==(const CommissionDetailModel&) const = default;
};

// What the invite page shows apart from the history.
struct InviteOverview {
    QList<QString> codes;
    qint64 totalInvites = 0;
    double commissionRate = 0;
    Money availableCommission;
    Money pendingCommission;
    Money totalCommission;
    Money walletBalance;

    // The user's balance (cents, possibly fractional) rounds to the nearest cent.
    [[nodiscard]] static InviteOverview from(const InviteInfoModel& info, double balance);
    bool operator==(const InviteOverview&) const = default;
};

// One line of the commission history.
struct CommissionRecord {
    Money amount;
    QString tradeNo;
    QDateTime createdAt;

    [[nodiscard]] static CommissionRecord from(const CommissionDetailModel& detail) {
        return {Money::cny(detail.getAmount), detail.tradeNo, detail.createdAt};
    }
    bool operator==(const CommissionRecord&) const = default;
};

inline size_t qHash(const InviteCode& v, size_t seed = 0) {
    return seed ^ foundation::hashValue(static_cast<const InviteCodeFields&>(v));
}
inline size_t qHash(const InviteCodeModel& v, size_t seed = 0) {
    return seed ^ ~foundation::hashValue(static_cast<const InviteCodeFields&>(v));
}
inline size_t qHash(const CommissionDetail& v, size_t seed = 0) {
    return seed ^ foundation::hashValue(static_cast<const CommissionDetailFields&>(v));
}
inline size_t qHash(const CommissionDetailModel& v, size_t seed = 0) {
    return seed ^ ~foundation::hashValue(static_cast<const CommissionDetailFields&>(v));
}
size_t qHash(const InviteInfo& v, size_t seed = 0);
size_t qHash(const InviteInfoModel& v, size_t seed = 0);

} // namespace norvane::panel
