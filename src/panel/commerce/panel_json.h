#pragma once

#include "foundation/records/json_codec.h"
#include "foundation/util/text_form.h"

#include <QDateTime>
#include <QString>
#include <optional>

// How the commerce records read the panel's JSON: one key at a time, with the key named in the
// error of a value of the wrong kind.
namespace norvane::panel::json {

using foundation::Json;

// The value under the key; none when it is absent or null. Numbers read into integers drop
// their fraction.
template <typename T> std::optional<T> optional(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    try {
        return foundation::decodeValue<T>(*found, false);
    } catch (const foundation::DecodeError& error) {
        throw error.under(QLatin1String(key));
    }
}

template <typename T> T required(const Json& object, const char* key) {
    if (std::optional<T> value = optional<T>(object, key))
        return std::move(*value);
    throw foundation::DecodeError(QStringLiteral("missing"), QLatin1String(key));
}

// Fails unless the answer part is an object.
void requireObject(const Json& value);

// The panel's flags: the number 1 or true is true, anything else (absent included) false.
[[nodiscard]] bool truth(const Json& object, const char* key);

// Unix seconds (a number, its fraction dropped) as a date-time; none when absent.
[[nodiscard]] std::optional<QDateTime> time(const Json& object, const char* key);
// Whole Unix seconds, rounded toward negative infinity; null when absent.
[[nodiscard]] Json timeValue(const std::optional<QDateTime>& time);

template <typename T> Json value(const T& v) {
    return foundation::encodeValue(v, false);
}

// A described record's text form under another type name: the layers' copies of one record
// share their fields and differ in name ("CouponData(id: ..." and "CouponModel(id: ...").
template <typename T> QString textAs(const QString& name, const T& fields) {
    const QString text = foundation::toText(fields);
    return name + text.mid(text.indexOf(u'('));
}

} // namespace norvane::panel::json

namespace norvane::panel::json {

// A hand-built text form: "Type(first: 1, second: text)".
class RecordText {
public:
    explicit RecordText(const QString& type) : m_out(type + u'(') {}
    template <typename T> RecordText& field(const char* name, const T& value) {
        if (!m_first)
            m_out += QStringLiteral(", ");
        m_first = false;
        m_out += QLatin1String(name) + QStringLiteral(": ") + foundation::toText(value);
        return *this;
    }
    [[nodiscard]] QString done() const { return m_out + u')'; }

private:
    QString m_out;
    bool m_first = true;
};

} // namespace norvane::panel::json
