#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/util/text_form.h"

#include <QDateTime>
#include <QString>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <optional>

namespace norvane::panel {

using foundation::Json;

// "Name(field: value, ...)" over the described fields that several record layers share, each
// layer printing its own name.
template <typename Fields> QString fieldsText(const QString& type, const Fields& fields) {
    QString out = type + u'(';
    bool first = true;
    boost::mp11::mp_for_each<
        boost::describe::describe_members<Fields, boost::describe::mod_public>>([&](auto member) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += QLatin1String(member.name) + QStringLiteral(": ") +
               foundation::toText(fields.*member.pointer);
    });
    return out + u')';
}

// The panel's members, read with the path of a failure named.
template <typename T> std::optional<T> optionalMember(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return std::nullopt;
    try {
        return foundation::decodeValue<T>(*found, false);
    } catch (const foundation::DecodeError& error) {
        throw error.under(QLatin1String(key));
    }
}

template <typename T> T requiredMember(const Json& json, const char* key) {
    if (auto value = optionalMember<T>(json, key))
        return std::move(*value);
    throw foundation::DecodeError(QStringLiteral("missing"), QLatin1String(key));
}

// A required Unix time in seconds as the local date-time; a count no date-time holds fails.
[[nodiscard]] inline QDateTime requiredTime(const Json& json, const char* key) {
    if (std::optional<QDateTime> time =
            foundation::dateTimeFromSeconds(requiredMember<qint64>(json, key)))
        return *time;
    throw foundation::DecodeError(QStringLiteral("time out of range"), QLatin1String(key));
}

inline void requireObject(const Json& json) {
    if (!json.is_object())
        throw foundation::detail::typeError("an object", json);
}

} // namespace norvane::panel
