#pragma once

#include "foundation/records/json_codec.h"

#include <optional>

namespace norvane::foundation {

// The value under an object's key, none when the key is absent or null; a value of the wrong
// kind fails with the key in the error's path. Numbers read into integers drop their fraction.
template <typename T> std::optional<T> optionalMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    try {
        return decodeValue<T>(*found, false);
    } catch (const DecodeError& error) {
        throw error.under(QLatin1String(key));
    }
}

// As optionalMember; an absent or null value fails as "missing".
template <typename T> T requiredMember(const Json& object, const char* key) {
    if (std::optional<T> value = optionalMember<T>(object, key))
        return std::move(*value);
    throw DecodeError(QStringLiteral("missing"), QLatin1String(key));
}

// Unix seconds under the key (any number, its integer part) as the local date-time; a count no
// date-time holds fails the read (it would wrap into another instant).
inline std::optional<QDateTime> optionalSecondsMember(const Json& object, const char* key) {
    const std::optional<qint64> seconds = optionalMember<qint64>(object, key);
    if (!seconds)
        return std::nullopt;
    std::optional<QDateTime> time = dateTimeFromSeconds(*seconds);
    if (!time)
        throw DecodeError(QStringLiteral("time out of range"), QLatin1String(key));
    return time;
}

} // namespace norvane::foundation
