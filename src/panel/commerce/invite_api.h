#pragma once

#include "foundation/async/clock.h"
#include "panel/commerce/invite_records.h"
#include "panel/net/xboard_http_service.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The invite calls under /api/v1/user/invite/. Every failure is a PanelApiException: one
// from below passes unchanged (so a rejected token keeps its status), anything else becomes
// API_ERROR with the call's prefix before its text. Amounts go out as yuan written from whole
// cents; the two money calls fail on an answer that carries a failure envelope.
class StatApi {
public:
    static constexpr int pageSize = 10;

    StatApi(std::shared_ptr<XBoardHttpService> http, foundation::Clock* clock = nullptr)
        : m_http(std::move(http)), m_clock(clock) {}

    [[nodiscard]] QCoro::Task<ApiResponse<InviteInfo>> fetchInviteInfo();
    // Saves a new code, then reads the list back: the first code of it.
    [[nodiscard]] QCoro::Task<ApiResponse<InviteCode>> saveInviteCode();
    // Page from 1, ten a page.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CommissionDetail>>>
    fetchCommissionDetails(int page);
    [[nodiscard]] QCoro::Task<ApiResponse<bool>> transferCommission(qint64 cents);
    [[nodiscard]] QCoro::Task<ApiResponse<bool>> withdrawCommission(QString method, Json extra,
                                                                    qint64 cents);

    // The entries of a commission page's data: a list, or an object whose own data is a
    // list (or null); anything else is no entry.
    [[nodiscard]] static QList<CommissionDetail> commissionEntries(const Json& answer);

private:
    std::shared_ptr<XBoardHttpService> m_http;
    foundation::Clock* m_clock;
};

class InviteService {
public:
    explicit InviteService(std::shared_ptr<StatApi> api) : m_api(std::move(api)) {}

    // Fails with "Invite info is null" without data.
    [[nodiscard]] QCoro::Task<InviteInfoModel> getInviteInfo();
    // Fails with "Generated invite code is null" without data.
    [[nodiscard]] QCoro::Task<QString> generateInviteCode();
    [[nodiscard]] QCoro::Task<QList<CommissionDetailModel>> getCommissionDetails(int page);
    [[nodiscard]] QCoro::Task<bool> transferCommission(qint64 cents);
    [[nodiscard]] QCoro::Task<bool> withdrawCommission(QString method, Json extra, qint64 cents);

private:
    std::shared_ptr<StatApi> m_api;
};

// Raises only BackendFailure. An amount below one cent fails as BE_VALIDATION "amount"
// before any request.
class InviteRepository {
public:
    // The signed-in user's balance in cents as the panel gives it.
    using BalanceSource = std::function<QCoro::Task<double>()>;

    InviteRepository(std::shared_ptr<InviteService> service, BalanceSource balance)
        : m_service(std::move(service)), m_balance(std::move(balance)) {}

    [[nodiscard]] QCoro::Task<InviteOverview> getOverview();
    [[nodiscard]] QCoro::Task<QString> generateInviteCode();
    [[nodiscard]] QCoro::Task<QList<CommissionRecord>> getCommissionRecords(int page);
    [[nodiscard]] QCoro::Task<> transferToBalance(Money money);
    // Withdraws the whole available commission of a freshly fetched statistic.
    [[nodiscard]] QCoro::Task<> withdraw(QString account, QString method);

private:
    std::shared_ptr<InviteService> m_service;
    BalanceSource m_balance;
};

// The balance of GET /api/v1/user/info for the repository.
[[nodiscard]] InviteRepository::BalanceSource userBalance(std::shared_ptr<XBoardHttpService> http);

} // namespace norvane::panel
