#pragma once

#include "core/profile_overrides.h"
#include "foundation/records/json_codec.h"

#include <QDateTime>
#include <QString>
#include <boost/describe/class.hpp>
#include <chrono>
#include <optional>
#include <string_view>

namespace norvane::core {

using foundation::OrderedMap;
using foundation::OrderedSet;

// A subscription's figures from its "subscription-userinfo" header: bytes, and expiry in
// seconds since the epoch (0 = none).
struct SubscriptionInfo {
    qint64 upload = 0;
    qint64 download = 0;
    qint64 total = 0;
    qint64 expire = 0;

    bool operator==(const SubscriptionInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(SubscriptionInfo, (), (upload, download, total, expire))

struct Profile {
    QString id;
    std::optional<QString> label;
    std::optional<QString> currentGroupName;
    std::optional<QDateTime> lastUpdateDate;
    std::chrono::microseconds autoUpdateDuration{0};
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool autoUpdate = true;
    OrderedMap<QString, QString> selectedMap; // group -> selected node
    OrderedSet<QString> unfoldSet;            // unfolded groups
    OverrideData overrideData;
    Overwrite overwrite;
    bool isUpdating = false; // transient: never stored, not part of equality

    // A new profile: id from the clock in milliseconds, updated daily.
    [[nodiscard]] static Profile normal();

    static constexpr FieldOptions fieldOptions(std::string_view field) {
        if (field == "id" || field == "autoUpdateDuration")
            return {.required = true};
        if (field == "isUpdating")
            return {.stored = false, .compared = false};
        return {};
    }
    bool operator==(const Profile& other) const;
};
BOOST_DESCRIBE_STRUCT(Profile, (),
                      (id, label, currentGroupName, lastUpdateDate, autoUpdateDuration,
                       subscriptionInfo, autoUpdate, selectedMap, unfoldSet, overrideData,
                       overwrite, isUpdating))

inline bool Profile::operator==(const Profile& other) const {
    return foundation::recordEquals(*this, other);
}

} // namespace norvane::core
