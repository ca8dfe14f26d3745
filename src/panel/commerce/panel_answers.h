#pragma once

#include "foundation/records/json_codec.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class XBoardHttpService;

// What the commerce API objects share in reading the panel's answers.
namespace answers {

using foundation::Json;

// A call's failures as the API objects raise them: a PanelApiException unchanged, anything
// else API_ERROR with the call's prefix before the failure's text.
[[nodiscard]] std::exception_ptr wrapped(const std::exception_ptr& error, const QString& prefix);

// A state-changing call's answer must not carry a failure envelope (`status` "fail" or
// `success` false), whatever its HTTP status: one that does fails as API_ERROR with the
// prefix before the panel's message.
void requireSuccess(const Json& answer, const QString& prefix);

// The envelope's `data` read as a list, each element by the reader; none without data.
template <typename T>
[[nodiscard]] std::optional<QList<T>> listData(const Json& answer,
                                               const std::function<T(const Json&)>& read);

// A repository's reading of a service's list: each element converted; every failure, a
// failed conversion included, raised as a BackendFailure.
template <typename Out, typename In, typename F>
[[nodiscard]] QCoro::Task<QList<Out>> convertedList(QCoro::Task<QList<In>> task, F convert);

} // namespace answers
} // namespace norvane::panel

#include "panel/net/panel_errors.h"
#include "panel/net/xboard_http_service.h"

namespace norvane::panel::answers {

template <typename T>
std::optional<QList<T>> listData(const Json& answer, const std::function<T(const Json&)>& read) {
    return ApiResponse<QList<T>>::fromJson(
               answer,
               [&read](const Json& data) {
                   if (!data.is_array())
                       throw foundation::detail::typeError("a list", data)
                           .under(QStringLiteral("data"));
                   QList<T> items;
                   qsizetype index = 0;
                   for (const Json& item : data) {
                       try {
                           items.append(read(item));
                       } catch (const foundation::DecodeError& error) {
                           throw error.underIndex(index).under(QStringLiteral("data"));
                       }
                       ++index;
                   }
                   return items;
               })
        .data;
}

} // namespace norvane::panel::answers

namespace norvane::panel::answers {

template <typename Out, typename In, typename F>
QCoro::Task<QList<Out>> convertedList(QCoro::Task<QList<In>> task, F convert) {
    try {
        const QList<In> items = co_await std::move(task);
        QList<Out> out;
        for (const In& item : items)
            out.append(convert(item));
        co_return out;
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

} // namespace norvane::panel::answers
