/*
 * Decodes and compares the core's external proxy providers and lists the group type names.
 * Decoding adapts the JSON first, renaming the subscription figures, and then leaves the rest to
 * the generic record decoder.
 */
#include "core/payload/proxy_records.h"

namespace norvane::core {

const QList<QString>& groupTypeNames() {
    static const QList<QString> names = [] {
        QList<QString> out;
        // Read from the enum's description, so a member added there appears here without a second
        // list to maintain.
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<GroupType>>(
            [&](auto d) { out << QString::fromLatin1(d.name); });
        return out;
    }();
    return names;
}

ExternalProvider ExternalProvider::fromJson(const Json& json) {
    if (!json.is_object())
        return foundation::decodeRecord<ExternalProvider>(json); // reports the type error
    // The input is const, so the renaming is done on a copy. For example {"Upload": 5, "Total": 9}
    // becomes {"upload": 5, "total": 9}; figures that did not arrive stay absent.
    Json adapted = json;
    if (const auto info = json.find("subscription-info"); info != json.end() && info->is_object()) {
        Json figures = Json::object();
        for (const auto& [from, to] :
             {std::pair{"Upload", "upload"}, std::pair{"Download", "download"},
              std::pair{"Total", "total"}, std::pair{"Expire", "expire"}})
            if (const auto value = info->find(from); value != info->end())
                figures[to] = *value;
        adapted["subscription-info"] = figures;
    }
    return foundation::decodeRecord<ExternalProvider>(adapted);
}

Json ExternalProvider::toJson() const {
    return foundation::encodeRecord(*this);
}

// QDateTime equality compares instants only, so 12:00 UTC equals 14:00 local at two hours ahead.
// The last clause keeps these two apart. A field added to the struct must be added here by hand.
bool ExternalProvider::operator==(const ExternalProvider& other) const {
    return name == other.name && type == other.type && path == other.path && count == other.count &&
           subscriptionInfo == other.subscriptionInfo && isUpdating == other.isUpdating &&
           vehicleType == other.vehicleType && updateAt == other.updateAt &&
           (updateAt.timeSpec() == Qt::UTC) == (other.updateAt.timeSpec() == Qt::UTC);
}

QList<ExternalProvider> decodeExternalProviders(const Json& json) {
    return foundation::decodeValue<QList<ExternalProvider>>(json);
}

} // namespace norvane::core
