/*
 * Turns the panel's subscription answer into records and back, and narrows it to what the screens
 * show. One reader and one writer handle the shared field set, so the answer model and the
 * service-layer record have the same JSON form and differ in text only by the printed type name.
 * Data runs one way: JSON to SubscriptionModel, then PanelSubscriptionInfo, then
 * DomainSubscription, where the link, token, email and uuid are dropped.
 */
#include "panel/subscription/subscription_records.h"

#include "foundation/records/json_member.h"
#include "foundation/util/text_form.h"

namespace norvane::panel {

namespace {

using foundation::DecodeError;

template <typename T> std::optional<T> read(const Json& json, const char* key) {
    return foundation::optionalMember<T>(json, key);
}

// Any JSON number of seconds, its integer part, as the instant after the epoch; a count no
// date-time holds fails the read (it would wrap into another instant).
std::optional<QDateTime> readTime(const Json& json, const char* key) {
    return foundation::optionalSecondsMember(json, key);
}

// A default-made Json is null, so an absent time is written as null under its key rather than left
// out.
Json timeJson(const std::optional<QDateTime>& time) {
    return time ? Json(foundation::secondsSinceEpoch(*time)) : Json();
}

template <typename T> Json valueJson(const std::optional<T>& value) {
    return foundation::encodeValue(value, false);
}

// Fills `out` field by field, so a throw part-way leaves it half written; fromJson discards its
// local object in that case. The keys must match those in writeFields, or a record would not
// survive a round trip.
void readFields(SubscriptionFields& out, const Json& json) {
    if (!json.is_object())
        throw foundation::detail::typeError("an object", json);
    out.subscribeUrl = read<QString>(json, "subscribe_url");
    out.plan = read<SubscriptionPlanModel>(json, "plan");
    out.token = read<QString>(json, "token");
    out.expiredAt = readTime(json, "expired_at");
    out.u = read<qint64>(json, "u");
    out.d = read<qint64>(json, "d");
    out.transferEnable = read<qint64>(json, "transfer_enable");
    out.planId = read<qint64>(json, "plan_id");
    out.email = read<QString>(json, "email");
    out.uuid = read<QString>(json, "uuid");
    out.deviceLimit = read<qint64>(json, "device_limit");
    out.speedLimit = read<qint64>(json, "speed_limit");
    out.nextResetAt = readTime(json, "next_reset_at");
}

// The nested pairs become a JSON object only because each inner list has two elements and starts
// with a string; an entry of another shape would turn the whole value into an array.
Json writeFields(const SubscriptionFields& s) {
    return Json{{"subscribe_url", valueJson(s.subscribeUrl)},
                {"plan", valueJson(s.plan)},
                {"token", valueJson(s.token)},
                {"expired_at", timeJson(s.expiredAt)},
                {"u", valueJson(s.u)},
                {"d", valueJson(s.d)},
                {"transfer_enable", valueJson(s.transferEnable)},
                {"plan_id", valueJson(s.planId)},
                {"email", valueJson(s.email)},
                {"uuid", valueJson(s.uuid)},
                {"device_limit", valueJson(s.deviceLimit)},
                {"speed_limit", valueJson(s.speedLimit)},
                {"next_reset_at", timeJson(s.nextResetAt)}};
}

QString fieldsText(const QString& type, const SubscriptionFields& s) {
    using foundation::toText;
    return type + u'(' + QStringLiteral("subscribeUrl: ") + toText(s.subscribeUrl) +
           QStringLiteral(", plan: ") + toText(s.plan) + QStringLiteral(", token: ") +
           toText(s.token) + QStringLiteral(", expiredAt: ") + toText(s.expiredAt) +
           QStringLiteral(", u: ") + toText(s.u) + QStringLiteral(", d: ") + toText(s.d) +
           QStringLiteral(", transferEnable: ") + toText(s.transferEnable) +
           QStringLiteral(", planId: ") + toText(s.planId) + QStringLiteral(", email: ") +
           toText(s.email) + QStringLiteral(", uuid: ") + toText(s.uuid) +
           QStringLiteral(", deviceLimit: ") + toText(s.deviceLimit) +
           QStringLiteral(", speedLimit: ") + toText(s.speedLimit) +
           QStringLiteral(", nextResetAt: ") + toText(s.nextResetAt) + u')';
}

} // namespace

SubscriptionModel SubscriptionModel::fromJson(const Json& json) {
    SubscriptionModel out;
    readFields(out, json);
    return out;
}

Json SubscriptionModel::toJson() const {
    return writeFields(*this);
}

QString SubscriptionModel::toString() const {
    return fieldsText(QStringLiteral("SubscriptionModel"), *this);
}

PanelSubscriptionInfo PanelSubscriptionInfo::from(const SubscriptionModel& model) {
    PanelSubscriptionInfo out;
    // Copies the shared base part, which is all the data both types have. A new field in
    // SubscriptionFields is carried over here unaided, but readFields, writeFields and fieldsText
    // need it added by hand.
    static_cast<SubscriptionFields&>(out) = model;
    return out;
}

Json PanelSubscriptionInfo::toJson() const {
    return writeFields(*this);
}

QString PanelSubscriptionInfo::toString() const {
    return fieldsText(QStringLiteral("SubscriptionInfo"), *this);
}

DomainSubscription DomainSubscription::from(const PanelSubscriptionInfo& info) {
    DomainSubscription out;
    // From here on a missing plan id and a real id of 0 look the same; SubscriptionUsage reads the
    // optional fields and still tells them apart.
    out.planId = info.planId.value_or(0);
    if (info.plan)
        out.planName = info.plan->name;
    // Allowance and counters fall back to 0, while the speed and device limits stay optional. With
    // u = 100, d absent and transfer_enable = 1000 the result is 100 uploaded, 0 downloaded, limit
    // 1000.
    out.transferLimit = info.transferEnable.value_or(0);
    out.uploadedBytes = info.u.value_or(0);
    out.downloadedBytes = info.d.value_or(0);
    out.speedLimit = info.speedLimit;
    out.deviceLimit = info.deviceLimit;
    out.expiredAt = info.expiredAt;
    out.nextResetAt = info.nextResetAt;
    return out;
}

} // namespace norvane::panel
