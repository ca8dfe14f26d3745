/*
 * Builds the routes and JSON answers that the invite tests set on the fake panel; a route is the
 * method, a space and the full path, so it must match the request exactly.
 */
#pragma once

#include "commerce_test_support.h"
#include "panel/commerce/invite_api.h"

// The invite answers of the fake panel.
namespace norvane::test {

using foundation::Json;

inline const QString invitePath = QStringLiteral("/api/v1/user/invite/");

inline QString inviteRoute(const char* method, const char* call) {
    return QString::fromLatin1(method) + u' ' + invitePath + QString::fromLatin1(call);
}

inline Json codeJson(const char* code, Json more = {}) {
    Json c{{"user_id", 7},
           {"code", code},
           {"pv", 3},
           {"status", false},
           {"created_at", 1700000000},
           {"updated_at", 1700000100}};
    // The default is null, which update would reject by throwing. Members in more replace those of
    // the same name or are added.
    if (more.is_object())
        c.update(more);
    return c;
}

inline Json infoJson(Json codes, Json stat) {
    return Json{{"codes", std::move(codes)}, {"stat", std::move(stat)}};
}

inline Json detailJson(qint64 id, qint64 cents) {
    return Json{{"id", id},
                {"order_amount", 3000},
                {"trade_no", "T" + std::to_string(id)},
                {"get_amount", cents},
                {"created_at", 1709769600}};
}

} // namespace norvane::test
