/*
 * Decodes a traffic record from panel JSON, reshapes it for the page and makes changed copies of
 * the page's state. A record passes through fromJson and then TrafficLogEntry::from, which is
 * where the rate text becomes a number. States are values: copyWith edits a copy and leaves the
 * one it was called on as it was.
 */
#include "panel/subscription/traffic_log_records.h"

#include "foundation/records/json_member.h"
#include "foundation/util/text_form.h"

#include <cmath>

namespace norvane::panel {

TrafficLogModel TrafficLogModel::fromJson(const Json& json) {
    if (!json.is_object())
        throw foundation::detail::typeError("an object", json);
    TrafficLogModel out;
    out.u = foundation::requiredMember<qint64>(json, "u");
    out.d = foundation::requiredMember<qint64>(json, "d");
    out.recordAt = foundation::optionalSecondsMember(json, "record_at");
    out.serverRate = foundation::optionalMember<QString>(json, "server_rate");
    return out;
}

Json TrafficLogModel::toJson() const {
    return Json{{"u", u},
                {"d", d},
                {"record_at", foundation::encodeValue(recordAt)},
                {"server_rate", foundation::encodeValue(serverRate)}};
}

QString TrafficLogModel::toString() const {
    using foundation::toText;
    return QStringLiteral("TrafficLogModel(u: ") + toText(u) + QStringLiteral(", d: ") + toText(d) +
           QStringLiteral(", recordAt: ") + toText(recordAt) + QStringLiteral(", serverRate: ") +
           toText(serverRate) + u')';
}

TrafficLogEntry TrafficLogEntry::from(const TrafficLogModel& model) {
    TrafficLogEntry out{model.recordAt, model.u, model.d, std::nullopt};
    if (model.serverRate) {
        bool ok = false;
        // Outer spaces are allowed: " 1.50 " gives 1.5, while "1.5x" fails to parse and leaves the
        // rate absent.
        const double rate = model.serverRate->trimmed().toDouble(&ok);
        if (ok && std::isfinite(rate))
            out.serverRate = rate;
    }
    return out;
}

TrafficLogState TrafficLogState::copyWith(std::optional<QList<TrafficLogEntry>> nextLogs,
                                          std::optional<bool> loading,
                                          std::optional<QString> nextError, bool clearError) const {
    TrafficLogState out = *this;
    if (nextLogs)
        out.logs = std::move(*nextLogs);
    if (loading)
        out.isLoading = *loading;
    if (clearError)
        out.error.reset();
    // Comes after the clearing, so an error passed together with clearError is the one that stays.
    if (nextError)
        out.error = std::move(nextError);
    return out;
}

} // namespace norvane::panel
