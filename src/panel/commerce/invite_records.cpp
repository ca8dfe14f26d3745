/*
 * Decodes the panel's invite and commission answers, writes them back as JSON and text, hashes
 * them and condenses them for the page. JSON becomes an InviteInfo or CommissionDetail first,
 * which is then copied into its model type, and InviteOverview picks its figures out of the model
 * by position. The two invite types share the file's templates, so their JSON, text and hash are
 * built the same way.
 */
#include "panel/commerce/invite_records.h"

#include "panel/commerce/panel_json.h"

#include <cmath>

namespace norvane::panel {

namespace {

QDateTime requiredTime(const Json& json, const char* key) {
    if (std::optional<QDateTime> value = json::time(json, key))
        return *value;
    throw foundation::DecodeError(QStringLiteral("missing"), QLatin1String(key));
}

// An absent key and a null one both count as missing, while an empty list is valid and gives an
// empty QList. The first bad item ends the read, so no partial list is returned.
template <typename T>
QList<T> requiredList(const Json& json, const char* key, T (*read)(const Json&)) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        throw foundation::DecodeError(QStringLiteral("missing"), QLatin1String(key));
    if (!found->is_array())
        throw foundation::detail::typeError("a list", *found).under(QLatin1String(key));
    QList<T> out;
    qsizetype index = 0;
    for (const Json& item : *found) {
        try {
            out.append(read(item));
        } catch (const foundation::DecodeError& error) {
            // The path is built from the inside out, index first and then key: a failure in the
            // third code is reported under index 2 of "codes".
            throw error.underIndex(index).under(QLatin1String(key));
        }
        ++index;
    }
    return out;
}

qint64 statEntry(const Json& item) {
    return foundation::decodeValue<qint64>(item);
}

template <typename Code> Json infoJson(const QList<Code>& codes, const QList<qint64>& stat) {
    Json list = Json::array();
    for (const Code& code : codes)
        list.push_back(code.toJson());
    return Json{{"codes", std::move(list)}, {"stat", json::value(stat)}};
}

template <typename Code>
QString infoText(const QString& name, const QList<Code>& codes, const QList<qint64>& stat) {
    return json::RecordText(name).field("codes", codes).field("stat", stat).done();
}

// Multiplying by 31 before each addition makes the result depend on the order of the codes, in
// line with the list's operator==.
template <typename Code> size_t infoHash(const QList<Code>& codes, const QList<qint64>& stat) {
    size_t seed = 0;
    for (const Code& code : codes)
        seed = seed * 31 + qHash(code);
    return seed * 31 + foundation::hashValue(stat);
}

} // namespace

InviteCodeFields InviteCodeFields::read(const Json& json) {
    json::requireObject(json);
    InviteCodeFields c;
    c.userId = json::required<qint64>(json, "user_id");
    c.code = json::required<QString>(json, "code");
    c.pv = json::required<qint64>(json, "pv");
    c.status = json::required<bool>(json, "status");
    c.createdAt = requiredTime(json, "created_at");
    c.updatedAt = requiredTime(json, "updated_at");
    return c;
}

// Uses the same keys that read asks for, so a key changed in one has to change in the other.
Json InviteCodeFields::toJson() const {
    return Json{{"user_id", userId},
                {"code", code.toStdString()},
                {"pv", pv},
                {"status", status},
                {"created_at", json::timeValue(createdAt)},
                {"updated_at", json::timeValue(updatedAt)}};
}

QString InviteCode::toString() const {
    // The cast passes the base, whose members are the ones described to Boost; the name is given
    // separately so the text still shows the derived type.
    return json::textAs(QStringLiteral("InviteCode"), static_cast<const InviteCodeFields&>(*this));
}

QString InviteCodeModel::toString() const {
    return json::textAs(QStringLiteral("InviteCodeModel"),
                        static_cast<const InviteCodeFields&>(*this));
}

InviteInfo InviteInfo::fromJson(const Json& json) {
    json::requireObject(json);
    // Braced initialisers are evaluated from left to right, so a fault in "codes" is reported
    // before one in "stat".
    return InviteInfo{requiredList<InviteCode>(json, "codes", &InviteCode::fromJson),
                      requiredList<qint64>(json, "stat", &statEntry)};
}

Json InviteInfo::toJson() const {
    return infoJson(codes, stat);
}

QString InviteInfo::toString() const {
    return infoText(QStringLiteral("InviteInfo"), codes, stat);
}

InviteInfoModel InviteInfoModel::from(const InviteInfo& info) {
    InviteInfoModel model;
    for (const InviteCode& code : info.codes)
        model.codes.append(InviteCodeModel::from(code));
    model.stat = info.stat;
    return model;
}

Json InviteInfoModel::toJson() const {
    return infoJson(codes, stat);
}

QString InviteInfoModel::toString() const {
    return infoText(QStringLiteral("InviteInfoModel"), codes, stat);
}

CommissionDetailFields CommissionDetailFields::read(const Json& json) {
    json::requireObject(json);
    CommissionDetailFields d;
    d.id = json::required<qint64>(json, "id");
    d.orderAmount = json::required<qint64>(json, "order_amount");
    d.tradeNo = json::required<QString>(json, "trade_no");
    d.getAmount = json::required<qint64>(json, "get_amount");
    d.createdAt = requiredTime(json, "created_at");
    return d;
}

Json CommissionDetailFields::toJson() const {
    return Json{{"id", id},
                {"order_amount", orderAmount},
                {"trade_no", tradeNo.toStdString()},
                {"get_amount", getAmount},
                {"created_at", json::timeValue(createdAt)}};
}

QString CommissionDetail::toString() const {
    return json::textAs(QStringLiteral("CommissionDetail"),
                        static_cast<const CommissionDetailFields&>(*this));
}

QString CommissionDetailModel::toString() const {
    return json::textAs(QStringLiteral("CommissionDetailModel"),
                        static_cast<const CommissionDetailFields&>(*this));
}

// For example, a stat of [3, 5000, 200, 10, 1500] gives 3 invites, a rate of 10, ¥15.00 available,
// ¥2.00 pending and ¥50.00 in total. The list's order differs from the order of the fields here,
// so read it through the InviteStat positions.
InviteOverview InviteOverview::from(const InviteInfoModel& info, double balance) {
    InviteOverview o;
    for (const InviteCodeModel& code : info.codes)
        o.codes.append(code.code);
    o.totalInvites = InviteStat::at(info.stat, InviteStat::invites);
    o.commissionRate = double(InviteStat::at(info.stat, InviteStat::rate));
    o.availableCommission = Money::cny(InviteStat::at(info.stat, InviteStat::available));
    o.pendingCommission = Money::cny(InviteStat::at(info.stat, InviteStat::pending));
    o.totalCommission = Money::cny(InviteStat::at(info.stat, InviteStat::earnings));
    // A balance of 1998.9999999999998 becomes 1999 cents. One that is not finite or is out of
    // range shows as 0 instead of failing the whole overview.
    o.walletBalance = Money::cny(wholeCents(balance).value_or(0));
    return o;
}

size_t qHash(const InviteInfo& v, size_t seed) {
    return seed ^ infoHash(v.codes, v.stat);
}

size_t qHash(const InviteInfoModel& v, size_t seed) {
    // The complement keeps a model's hash apart from that of an InviteInfo with equal content.
    // Without it the two would be equal whenever both have no codes and the same stat.
    return seed ^ ~infoHash(v.codes, v.stat);
}

} // namespace norvane::panel
