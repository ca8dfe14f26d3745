#pragma once

#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"
#include "panel/commerce/invite_records.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class InviteRepository;

// What the invite page and its dialogs show. Every change replaces the whole record, and a
// change that reports no failure clears the shown one.
struct InviteState {
    static constexpr int pageSize = 10;

    std::optional<InviteOverview> overview;
    QList<CommissionRecord> commissionRecords;
    bool isLoading = false; // the overview loads, or a transfer or withdrawal runs
    bool isGenerating = false;
    bool isLoadingCommission = false;
    std::optional<QString> error;
    int currentPage = 1;
    bool hasMore = true;

    [[nodiscard]] qint64 available() const {
        return overview ? overview->availableCommission.amount : 0;
    }
    bool operator==(const InviteState&) const = default;
};

extern const foundation::ValueProvider<InviteState> inviteProvider;

// The payout account as log lines carry it: its first two and last two characters around
// "***"; an account of four characters or fewer is all stars.
[[nodiscard]] QString maskedAccount(const QString& account);

// Loads the invite overview and the commission history ten a page, generates a code, moves
// commission to the wallet and asks for a withdrawal. Operations never raise: each failure
// ends in the log and, but for history pages, in the state's error.
class InviteController final : public std::enable_shared_from_this<InviteController> {
public:
    using RepositorySource = std::function<QCoro::Task<std::shared_ptr<InviteRepository>>()>;

    struct Options {
        foundation::ContainerScope& scope;
        RepositorySource repository;
    };
    [[nodiscard]] static std::shared_ptr<InviteController> create(Options options);
    InviteController(const InviteController&) = delete;
    InviteController& operator=(const InviteController&) = delete;

    [[nodiscard]] QCoro::Task<> loadInviteInfo();
    // The new code, none when a generation runs already or it failed.
    [[nodiscard]] QCoro::Task<std::optional<QString>> generateInviteCode();
    [[nodiscard]] QCoro::Task<> loadCommissionHistory(bool append, int page);
    [[nodiscard]] QCoro::Task<> loadFirstCommissionPage();
    [[nodiscard]] QCoro::Task<> loadNextPage();
    // The overview and the first history page side by side.
    [[nodiscard]] QCoro::Task<> refreshAll();
    void clearError();
    // Whole cents, at least one; false when refused, busy or failed.
    [[nodiscard]] QCoro::Task<bool> transferToBalance(Money money);
    [[nodiscard]] QCoro::Task<bool> withdraw(QString account, QString method);

    [[nodiscard]] InviteState state() const { return m_scope.read(inviteProvider); }

private:
    explicit InviteController(Options options)
        : m_scope(options.scope), m_repository(std::move(options.repository)) {}
    // The current state changed by `edit`, with `error` as the new error text.
    void change(const std::function<void(InviteState&)>& edit,
                std::optional<QString> error = std::nullopt);
    // The overview load without its busy guard.
    [[nodiscard]] QCoro::Task<> reloadOverview();

    foundation::ContainerScope& m_scope;
    RepositorySource m_repository;
    foundation::TaggedLogger m_log{QStringLiteral("invite_provider")};
};

} // namespace norvane::panel
