#pragma once

#include "core/profile.h"
#include "core/tolvek_config.h"
#include "foundation/records/json_codec.h"
#include "foundation/records/record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <optional>
#include <string_view>

namespace norvane::core {

using foundation::FieldOptions;
using foundation::Json;

// The member names of GroupType in order: how a group is told from a plain proxy by its type.
[[nodiscard]] const QList<QString>& groupTypeNames();

// One member of a group; for a member that is itself a group, `now` is what that group is on.
struct Proxy {
    QString name;
    QString type;
    std::optional<QString> now;

    static constexpr FieldOptions fieldOptions(std::string_view field) {
        if (field == "name" || field == "type")
            return {.required = true};
        return {};
    }
    bool operator==(const Proxy&) const = default;
};
BOOST_DESCRIBE_STRUCT(Proxy, (), (name, type, now))

// A proxy group as the core reports it; its type travels by member name ("URLTest").
struct Group {
    GroupType type = GroupType::Selector;
    QList<Proxy> all;
    std::optional<QString> now;
    std::optional<bool> hidden; // absent is not the same as false
    std::optional<QString> testUrl;
    QString icon;
    QString name;

    static constexpr FieldOptions fieldOptions(std::string_view field) {
        if (field == "type")
            return {.required = true, .memberNames = true};
        if (field == "name")
            return {.required = true};
        return {};
    }
    bool operator==(const Group&) const = default;
};
BOOST_DESCRIBE_STRUCT(Group, (), (type, all, now, hidden, testUrl, icon, name))

// One delay test: value absent = untested, 0 = under way, negative = failed.
struct Delay {
    QString name;
    QString url;
    std::optional<int> value;

    bool operator==(const Delay&) const = default;
};
BOOST_DESCRIBE_STRUCT(Delay, (), (name, url, value))

// An external proxy provider of the core. Its subscription figures arrive under capitalised
// keys ("Upload") and are written in the figures' own lower-case form.
struct ExternalProvider {
    QString name;
    QString type;
    std::optional<QString> path;
    qint64 count = 0;
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool isUpdating = false;
    QString vehicleType;
    QDateTime updateAt;

    static constexpr FieldOptions fieldOptions(std::string_view field) {
        if (field == "name" || field == "type")
            return {.required = true};
        if (field == "count")
            return {.required = true};
        if (field == "subscriptionInfo")
            return {.key = "subscription-info"};
        if (field == "vehicleType")
            return {.key = "vehicle-type", .required = true};
        if (field == "updateAt")
            return {.key = "update-at", .required = true};
        return {};
    }
    [[nodiscard]] static ExternalProvider fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    // Update times are equal only for the same instant with the same UTC flag.
    bool operator==(const ExternalProvider& other) const;
};
BOOST_DESCRIBE_STRUCT(ExternalProvider, (),
                      (name, type, path, count, subscriptionInfo, isUpdating, vehicleType,
                       updateAt))

// The list answer of the core, a JSON list of provider objects.
[[nodiscard]] QList<ExternalProvider> decodeExternalProviders(const Json& json);

} // namespace norvane::core

template <> struct norvane::foundation::JsonCodec<norvane::core::ExternalProvider> {
    static Json encode(const norvane::core::ExternalProvider& value) { return value.toJson(); }
    static norvane::core::ExternalProvider decode(const Json& json) {
        return norvane::core::ExternalProvider::fromJson(json);
    }
};
