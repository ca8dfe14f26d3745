/*
 * Turns panel failures into PanelApiException: wrapped passes a caught error on with its prefix,
 * and requireSuccess raises one when the answer's envelope reports failure.
 */
#include "panel/commerce/panel_answers.h"

#include "panel/net/panel_errors.h"

namespace norvane::panel::answers {

std::exception_ptr wrapped(const std::exception_ptr& error, const QString& prefix) {
    return PanelApiException::wrap(error, prefix);
}

void requireSuccess(const Json& answer, const QString& prefix) {
    // The reader hands data back untouched, since only the envelope's verdict matters here.
    const auto envelope =
        ApiResponse<Json>::fromJson(answer, [](const Json& data) { return data; });
    if (envelope.success)
        return;
    throw PanelApiException(QString::fromLatin1(PanelApiException::apiCode),
                            prefix + envelope.message.value_or(QStringLiteral("请求失败")));
}

} // namespace norvane::panel::answers
