/*
 * Turns the panel's invite and commission endpoints into typed results in three layers. StatApi
 * sends the HTTP calls and decodes the JSON, InviteService takes the data out of the answers and
 * maps it to models, and InviteRepository builds the records its callers use. Failures travel
 * upwards as exceptions and leave the repository as BackendFailure. Amounts come down as whole
 * cents and become yuan only in the request body. The wallet balance comes from another endpoint,
 * so userBalance supplies it to the repository as a function.
 */
#include "panel/commerce/invite_api.h"

#include "panel/commerce/panel_answers.h"
#include "panel/commerce/panel_json.h"
#include "panel/net/panel_errors.h"
#include <stdexcept>

namespace norvane::panel {

namespace {

// Ends in a slash, so each call appends a bare name: "fetch" gives /api/v1/user/invite/fetch.
const QString invitePath = QStringLiteral("/api/v1/user/invite/");

// Throwing this type inside a try block below keeps the message as written, because a
// PanelApiException passes through the wrapping without the call's prefix.
PanelApiException apiError(const QString& message) {
    return PanelApiException(QString::fromLatin1(PanelApiException::apiCode), message);
}

ApiResponse<InviteInfo> inviteInfoOf(const Json& answer) {
    return ApiResponse<InviteInfo>::fromJson(answer, &InviteInfo::fromJson);
}

// requireSuccess throws on a failure envelope, so the return is reached only for an accepted
// answer. That is why success and data are both fixed to true here and only the message is read
// from the answer.
ApiResponse<bool> accepted(const Json& answer, const QString& prefix) {
    answers::requireSuccess(answer, prefix);
    return ApiResponse<bool>{true, true, detail::apiMessage(answer)};
}

// Below one cent nothing is sent: the panel would be asked to move nothing or a fraction.
void requireCent(qint64 cents) {
    if (cents < 1)
        throw BackendFailure::validation(QStringLiteral("amount"));
}

} // namespace

QCoro::Task<ApiResponse<InviteInfo>> StatApi::fetchInviteInfo() {
    // The coroutine holds its own shared_ptr, so the HTTP service stays alive even if this StatApi
    // is destroyed while the answer is pending. Nothing after the co_await may touch a member; the
    // other calls follow the same rule.
    auto http = m_http;
    try {
        auto getting = http->get(invitePath + QStringLiteral("fetch"));
        const Json answer = co_await std::move(getting);
        co_return inviteInfoOf(answer);
    } catch (...) {
        std::rethrow_exception(answers::wrapped(std::current_exception(),
                                                QStringLiteral("Fetch invite codes failed: ")));
    }
}

QCoro::Task<ApiResponse<InviteCode>> StatApi::saveInviteCode() {
    auto http = m_http;
    try {
        auto saving = http->get(invitePath + QStringLiteral("save"));
        const Json saved = co_await std::move(saving);
        // Only a literal true counts as saved. A missing field, null, 1 or "true" fails here,
        // before the second request is sent.
        const auto flag = saved.find("data");
        if (flag == saved.end() || !flag->is_boolean() || !flag->get<bool>())
            throw apiError(QStringLiteral("Generate invite code failed"));
        // The save answer is read only as a flag, so the code itself has to come from a second
        // request.
        auto fetching = http->get(invitePath + QStringLiteral("fetch"));
        const Json fetched = co_await std::move(fetching);
        const auto data = fetched.find("data");
        if (data == fetched.end())
            throw foundation::DecodeError(QStringLiteral("missing"), QStringLiteral("data"));
        // Decodes the inner object directly instead of using inviteInfoOf, so a missing "data" is
        // a decode error here and never an empty response.
        const InviteInfo info = InviteInfo::fromJson(*data);
        if (info.codes.isEmpty())
            throw apiError(QStringLiteral("No invite code found after generation"));
        co_return ApiResponse<InviteCode>{true, info.codes.first(), std::nullopt};
    } catch (...) {
        std::rethrow_exception(answers::wrapped(std::current_exception(),
                                                QStringLiteral("Generate invite code failed: ")));
    }
}

QList<CommissionDetail> StatApi::commissionEntries(const Json& answer) {
    const auto data = answer.find("data");
    if (data == answer.end())
        return {};
    // Both accepted shapes end up in this one list. {"data":[a,b]} and {"data":{"data":[a,b]}}
    // each give two entries, {"data":{"data":null}} gives none, and {"data":{"data":5}} throws
    // because a present inner value must be a list.
    Json list;
    if (data->is_array()) {
        list = *data;
    } else if (data->is_object()) {
        const auto inner = data->find("data");
        if (inner == data->end() || inner->is_null())
            return {};
        if (!inner->is_array())
            throw foundation::detail::typeError("a list", *inner).under(QStringLiteral("data"));
        list = *inner;
    } else {
        return {};
    }
    // listData looks for its entries under "data", so the bare list is wrapped in an object again
    // before decoding.
    const auto read =
        answers::listData<CommissionDetail>(Json{{"data", list}}, &CommissionDetail::fromJson);
    return read.value_or(QList<CommissionDetail>{});
}

QCoro::Task<ApiResponse<QList<CommissionDetail>>> StatApi::fetchCommissionDetails(int page) {
    auto http = m_http;
    // Without an injected clock the current one is used. Microseconds become milliseconds: 1500000
    // gives 1500. The value is read before the first suspension, while m_clock can still be
    // reached through this object.
    const qint64 now = (m_clock ? *m_clock : foundation::Clock::current()).nowMicros() / 1000;
    try {
        // The time differs from call to call, so two requests for the same page have different
        // URLs. Page 2 gives details?current=2&page_size=10 followed by that time.
        auto getting = http->get(invitePath + QStringLiteral("details?current=%1&page_size=%2&t=%3")
                                                  .arg(page)
                                                  .arg(pageSize)
                                                  .arg(now));
        const Json answer = co_await std::move(getting);
        co_return ApiResponse<QList<CommissionDetail>>{true, commissionEntries(answer),
                                                       detail::apiMessage(answer)};
    } catch (...) {
        std::rethrow_exception(answers::wrapped(
            std::current_exception(), QStringLiteral("Fetch commission details failed: ")));
    }
}

QCoro::Task<ApiResponse<bool>> StatApi::transferCommission(qint64 cents) {
    auto http = m_http;
    const QString prefix = QStringLiteral("Transfer commission failed: ");
    try {
        auto posting =
            http->post(invitePath + QStringLiteral("transfer"), Json{{"amount", yuanJson(cents)}});
        const Json answer = co_await std::move(posting);
        co_return accepted(answer, prefix);
    } catch (...) {
        std::rethrow_exception(answers::wrapped(std::current_exception(), prefix));
    }
}

QCoro::Task<ApiResponse<bool>> StatApi::withdrawCommission(QString method, Json extra,
                                                           qint64 cents) {
    auto http = m_http;
    const QString prefix = QStringLiteral("Withdraw commission failed: ");
    // The amount goes through yuanJson, as in transferCommission, so both money calls write cents
    // the same way.
    Json body{{"amount", yuanJson(cents)}, {"method", method.toStdString()}};
    // Merging comes last, so a key in extra replaces one of the same name, "amount" and "method"
    // included. Anything that is not an object is skipped, since update accepts only objects.
    if (extra.is_object())
        body.update(extra);
    try {
        auto posting = http->post(invitePath + QStringLiteral("withdraw"), std::move(body));
        const Json answer = co_await std::move(posting);
        co_return accepted(answer, prefix);
    } catch (...) {
        std::rethrow_exception(answers::wrapped(std::current_exception(), prefix));
    }
}

QCoro::Task<InviteInfoModel> InviteService::getInviteInfo() {
    auto api = m_api;
    auto fetching = api->fetchInviteInfo();
    const ApiResponse<InviteInfo> answer = co_await std::move(fetching);
    // An answer can be well formed and still carry no data; dereferencing the empty optional below
    // would be undefined behaviour.
    if (!answer.data)
        throw std::runtime_error("Invite info is null");
    co_return InviteInfoModel::from(*answer.data);
}

QCoro::Task<QString> InviteService::generateInviteCode() {
    auto api = m_api;
    auto saving = api->saveInviteCode();
    const ApiResponse<InviteCode> answer = co_await std::move(saving);
    if (!answer.data)
        throw std::runtime_error("Generated invite code is null");
    co_return answer.data->code;
}

QCoro::Task<QList<CommissionDetailModel>> InviteService::getCommissionDetails(int page) {
    auto api = m_api;
    auto fetching = api->fetchCommissionDetails(page);
    const ApiResponse<QList<CommissionDetail>> answer = co_await std::move(fetching);
    QList<CommissionDetailModel> models;
    // Unlike the two calls above, missing data is no error here: it gives an empty page.
    for (const CommissionDetail& detail : answer.data.value_or(QList<CommissionDetail>{}))
        models.append(CommissionDetailModel::from(detail));
    co_return models;
}

QCoro::Task<bool> InviteService::transferCommission(qint64 cents) {
    auto api = m_api;
    auto posting = api->transferCommission(cents);
    const ApiResponse<bool> answer = co_await std::move(posting);
    co_return answer.success;
}

QCoro::Task<bool> InviteService::withdrawCommission(QString method, Json extra, qint64 cents) {
    auto api = m_api;
    auto posting = api->withdrawCommission(std::move(method), std::move(extra), cents);
    const ApiResponse<bool> answer = co_await std::move(posting);
    co_return answer.success;
}

QCoro::Task<InviteOverview> InviteRepository::getOverview() {
    // Both members are copied before the first suspension, so the coroutine can finish without the
    // repository object.
    auto service = m_service;
    auto balanceOf = m_balance;
    try {
        auto fetching = service->getInviteInfo();
        const InviteInfoModel info = co_await std::move(fetching);
        // The balance is asked for only after the invite info has arrived. If either request
        // fails, the whole overview fails and no partial one is returned.
        auto reading = balanceOf();
        const double balance = co_await std::move(reading);
        co_return InviteOverview::from(info, balance);
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

QCoro::Task<QString> InviteRepository::generateInviteCode() {
    auto service = m_service;
    try {
        auto generating = service->generateInviteCode();
        co_return co_await std::move(generating);
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

QCoro::Task<QList<CommissionRecord>> InviteRepository::getCommissionRecords(int page) {
    auto service = m_service;
    // There is no try block here, so the header's promise that only BackendFailure leaves this
    // class rests on convertedList, which awaits the service's task.
    auto converting = answers::convertedList<CommissionRecord>(service->getCommissionDetails(page),
                                                               &CommissionRecord::from);
    co_return co_await std::move(converting);
}

QCoro::Task<> InviteRepository::transferToBalance(Money money) {
    auto service = m_service;
    try {
        // Stands inside the try block, so a validation failure takes the same way out through
        // fromError as a failed request.
        requireCent(money.amount);
        auto posting = service->transferCommission(money.amount);
        if (!co_await std::move(posting))
            throw BackendFailure::service();
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

QCoro::Task<> InviteRepository::withdraw(QString account, QString method) {
    auto service = m_service;
    try {
        auto fetching = service->getInviteInfo();
        const InviteInfoModel info = co_await std::move(fetching);
        // The amount comes from the info fetched just above and not from the caller, so it
        // reflects commission that changed since the page was loaded. The cent check can only
        // follow that fetch, but still precedes the withdrawal request.
        const qint64 available = InviteStat::at(info.stat, InviteStat::available);
        requireCent(available);
        auto posting = service->withdrawCommission(
            std::move(method), Json{{"account", account.toStdString()}}, available);
        // A false result is turned into an exception, because a Task without a value has no other
        // way to report it.
        if (!co_await std::move(posting))
            throw BackendFailure::service();
    } catch (...) {
        throw BackendFailure::fromError(std::current_exception());
    }
}

InviteRepository::BalanceSource userBalance(std::shared_ptr<XBoardHttpService> http) {
    return [http]() -> QCoro::Task<double> {
        // The captured pointer lives in the lambda object, not in the coroutine frame. This copy
        // keeps the service alive if the std::function is destroyed while the request is pending.
        auto service = http;
        auto getting = service->get(QStringLiteral("/api/v1/user/info"));
        const Json answer = co_await std::move(getting);
        const auto data = answer.find("data");
        // An answer without a usable balance counts as 0.0, so the overview can still be built. A
        // failed request does throw, and getOverview fails with it.
        if (data == answer.end() || !data->is_object())
            co_return 0.0;
        const auto balance = data->find("balance");
        co_return balance != data->end() && balance->is_number() ? balance->get<double>() : 0.0;
    };
}

} // namespace norvane::panel
