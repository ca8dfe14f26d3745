/*
 * Runs the invite operations and publishes their progress through the InviteState held in the
 * scope. An operation typically sets its busy flag, opens a repository, awaits the request and
 * then writes the result or the error text. isLoading is shared by the overview, transfers and
 * withdrawals, which therefore exclude each other at their start, while code generation and
 * commission history have flags of their own and may overlap with them. After a successful
 * transfer or withdrawal the overview is loaded again.
 */
#include "panel/commerce/invite_controller.h"

#include "foundation/errors/app_error.h"
#include "panel/commerce/invite_api.h"
#include <stdexcept>

namespace norvane::panel {

// Starts from the defaults of InviteState: no overview, no records, page 1 and hasMore true.
const foundation::ValueProvider<InviteState> inviteProvider{
    QStringLiteral("inviteProvider"),
    [](foundation::ContainerScope&) { return InviteState{}; },
    {},
    true};

QString maskedAccount(const QString& account) {
    if (account.size() <= 4)
        return QString(account.size(), u'*');
    // The number of stars is fixed, so the length of a longer account does not show: "account99"
    // becomes "ac***99".
    return account.left(2) + QStringLiteral("***") + account.right(2);
}

// The constructor is private, so std::make_shared cannot reach it. The object must be owned by a
// shared_ptr, because the operations call shared_from_this.
std::shared_ptr<InviteController> InviteController::create(Options options) {
    return std::shared_ptr<InviteController>(new InviteController(std::move(options)));
}

// Reads the state afresh, edits the copy and stores it in one go without suspending, so fields
// written by an overlapping operation are kept. The error is assigned after the edit, so an edit
// cannot set it; it has to be passed as the second argument.
void InviteController::change(const std::function<void(InviteState&)>& edit,
                              std::optional<QString> error) {
    InviteState next = m_scope.read(inviteProvider);
    edit(next);
    next.error = std::move(error);
    m_scope.set(inviteProvider, std::move(next));
}

QCoro::Task<> InviteController::loadInviteInfo() {
    if (state().isLoading)
        co_return;
    // The guard lives here and not in reloadOverview, because transfers and withdrawals reload
    // while they hold isLoading themselves and would otherwise be turned away.
    auto reloading = reloadOverview();
    co_await std::move(reloading);
}

QCoro::Task<> InviteController::reloadOverview() {
    // Keeps the controller alive until the coroutine ends, even if its last outside owner lets go
    // during a request.
    auto self = shared_from_this();
    change([](InviteState& s) { s.isLoading = true; });
    m_log.info(QStringLiteral("加载邀请信息..."));
    try {
        auto opening = m_repository();
        const std::shared_ptr<InviteRepository> repository = co_await std::move(opening);
        auto fetching = repository->getOverview();
        InviteOverview overview = co_await std::move(fetching);
        // The overview and the cleared flag go out in one change, so listeners never see the new
        // data still marked as loading.
        change([&overview](InviteState& s) {
            s.overview = std::move(overview);
            s.isLoading = false;
        });
        m_log.info(QStringLiteral("邀请信息加载成功"));
    } catch (...) {
        // The failure ends here and is not rethrown. A reload that fails after a withdrawal
        // therefore does not make the withdrawal itself count as failed.
        const QString text = foundation::describeError(std::current_exception());
        m_log.info(QStringLiteral("加载邀请信息失败: ") + text);
        change([](InviteState& s) { s.isLoading = false; }, text);
    }
}

QCoro::Task<std::optional<QString>> InviteController::generateInviteCode() {
    auto self = shared_from_this();
    if (state().isGenerating)
        co_return std::nullopt;
    change([](InviteState& s) { s.isGenerating = true; });
    m_log.info(QStringLiteral("生成邀请码..."));
    try {
        auto opening = m_repository();
        const std::shared_ptr<InviteRepository> repository = co_await std::move(opening);
        auto generating = repository->generateInviteCode();
        const QString code = co_await std::move(generating);
        // isGenerating stays set during this reload, so a second generation is refused until the
        // code list has been asked for again.
        auto reloading = loadInviteInfo();
        co_await std::move(reloading);
        change([](InviteState& s) { s.isGenerating = false; });
        m_log.info(QStringLiteral("邀请码生成成功: ") + code);
        co_return QString(code);
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        m_log.info(QStringLiteral("生成邀请码失败: ") + text);
        change([](InviteState& s) { s.isGenerating = false; }, text);
    }
    co_return std::nullopt;
}

QCoro::Task<> InviteController::loadCommissionHistory(bool append, int page) {
    auto self = shared_from_this();
    if (state().isLoadingCommission)
        co_return;
    change([](InviteState& s) { s.isLoadingCommission = true; });
    m_log.info(QStringLiteral("加载佣金历史... 页码: ") + QString::number(page));
    try {
        auto opening = m_repository();
        const std::shared_ptr<InviteRepository> repository = co_await std::move(opening);
        auto fetching = repository->getCommissionRecords(page);
        const QList<CommissionRecord> records = co_await std::move(fetching);
        // Appending adds to the records shown; otherwise the page replaces them. A full page
        // suggests another: 10 records keep hasMore true, 7 end the list. If the last page holds
        // exactly 10, one more request returns 0 records and ends it.
        change([&](InviteState& s) {
            s.commissionRecords = append ? s.commissionRecords + records : records;
            s.currentPage = page;
            s.hasMore = records.size() >= InviteState::pageSize;
            s.isLoadingCommission = false;
        });
        m_log.info(
            QStringLiteral("佣金历史加载成功: 第%1页，%2 条记录").arg(page).arg(records.size()));
    } catch (...) {
        m_log.info(QStringLiteral("加载佣金历史失败: ") +
                   foundation::describeError(std::current_exception()));
        // currentPage and the records stay as they were, so the next loadNextPage asks for the
        // same page again.
        change([](InviteState& s) { s.isLoadingCommission = false; });
    }
}

QCoro::Task<> InviteController::loadFirstCommissionPage() {
    auto loading = loadCommissionHistory(false, 1);
    co_await std::move(loading);
}

QCoro::Task<> InviteController::loadNextPage() {
    const InviteState s = state();
    if (!s.hasMore || s.isLoadingCommission)
        co_return;
    auto loading = loadCommissionHistory(true, s.currentPage + 1);
    co_await std::move(loading);
}

QCoro::Task<> InviteController::refreshAll() {
    auto self = shared_from_this();
    // QCoro tasks start when they are called, so both loads are under way before the first
    // co_await. They use different busy flags and do not block each other.
    auto overview = loadInviteInfo();
    auto history = loadFirstCommissionPage();
    co_await std::move(overview);
    co_await std::move(history);
}

void InviteController::clearError() {
    // The edit is empty because change itself drops the error when none is passed. The check
    // avoids storing an unchanged state.
    if (state().error)
        change([](InviteState&) {});
}

QCoro::Task<bool> InviteController::transferToBalance(Money money) {
    auto self = shared_from_this();
    if (state().isLoading)
        co_return false;
    change([](InviteState& s) { s.isLoading = true; });
    m_log.info(QStringLiteral("划转佣金到钱包: ") + moneyText(money.amount));
    try {
        auto opening = m_repository();
        const std::shared_ptr<InviteRepository> repository = co_await std::move(opening);
        auto transferring = repository->transferToBalance(money);
        co_await std::move(transferring);
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        m_log.info(QStringLiteral("划转失败: ") + text);
        change([](InviteState& s) { s.isLoading = false; }, text);
        co_return false;
    }
    // Calls reloadOverview directly, since isLoading is still set and loadInviteInfo would return
    // without loading.
    auto reloading = reloadOverview();
    co_await std::move(reloading);
    change([](InviteState& s) { s.isLoading = false; });
    m_log.info(QStringLiteral("划转成功"));
    co_return true;
}

QCoro::Task<bool> InviteController::withdraw(QString account, QString method) {
    auto self = shared_from_this();
    if (state().isLoading)
        co_return false;
    change([](InviteState& s) { s.isLoading = true; });
    m_log.info(QStringLiteral("提现佣金: 方式=") + method + QStringLiteral(", 账号=") +
               maskedAccount(account));
    try {
        // Checks the last loaded overview, and no overview counts as 0. Throwing inside the try
        // block lets the handler below log the text, show it and release isLoading. The repository
        // decides the real amount from fresh data.
        if (state().available() <= 0)
            throw std::runtime_error("可提现金额不足");
        auto opening = m_repository();
        const std::shared_ptr<InviteRepository> repository = co_await std::move(opening);
        auto withdrawing = repository->withdraw(account, method);
        co_await std::move(withdrawing);
        auto reloading = reloadOverview();
        co_await std::move(reloading);
        // Replaces the history with page 1, dropping pages appended earlier.
        auto history = loadFirstCommissionPage();
        co_await std::move(history);
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        m_log.info(QStringLiteral("提现申请失败: ") + text);
        change([](InviteState& s) { s.isLoading = false; }, text);
        co_return false;
    }
    change([](InviteState& s) { s.isLoading = false; });
    m_log.info(QStringLiteral("提现申请提交成功"));
    co_return true;
}

} // namespace norvane::panel
