/*
 * Holds the non-template helpers of the commerce records: a shape check, a flag test, and
 * conversion both ways between Unix seconds and date-times.
 */
#include "panel/commerce/panel_json.h"

namespace norvane::panel::json {

void requireObject(const Json& value) {
    if (!value.is_object())
        throw foundation::detail::typeError("an object", value);
}

bool truth(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        return false;
    if (found->is_boolean())
        return found->get<bool>();
    // Only exactly 1 counts: 1 and 1.0 are true, while 0, 2 and the text "1" are false.
    return found->is_number() && found->get<double>() == 1.0;
}

std::optional<QDateTime> time(const Json& object, const char* key) {
    const std::optional<qint64> seconds = optional<qint64>(object, key);
    if (!seconds)
        return std::nullopt;
    std::optional<QDateTime> value = foundation::dateTimeFromSeconds(*seconds);
    // The number itself was readable, so optional raised nothing; the key has to be named here.
    if (!value)
        throw foundation::DecodeError(QStringLiteral("time out of range"), QLatin1String(key));
    return value;
}

Json timeValue(const std::optional<QDateTime>& time) {
    if (!time)
        return Json();
    return foundation::secondsSinceEpoch(*time);
}

} // namespace norvane::panel::json
