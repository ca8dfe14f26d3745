#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"
#include "panel/commerce/payment_method_records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class OrdersRepository;
struct PaymentAction;

enum class PaymentWaitStatus { idle, waiting, succeeded, failed };
BOOST_DESCRIBE_ENUM(PaymentWaitStatus, idle, waiting, succeeded, failed)

// Where the payment of an order stands: a checkout in flight, the order being paid.
struct PaymentWaitState {
    bool isProcessing = false;
    std::optional<QString> tradeNo;
    PaymentWaitStatus status = PaymentWaitStatus::idle;
    bool operator==(const PaymentWaitState&) const = default;
};
BOOST_DESCRIBE_STRUCT(PaymentWaitState, (), (isProcessing, tradeNo, status))

extern const foundation::ValueProvider<PaymentWaitState> paymentWaitStateProvider;
// The panel's payment methods while the user is signed in; availability is not filtered.
extern const foundation::ValueProvider<QList<DomainPaymentMethod>> paymentMethodsProvider;
// What the purchase flow offers: always the list above.
extern const foundation::DerivedProvider<QList<DomainPaymentMethod>>
    availablePaymentMethodsProvider;

// What a completed payment refreshes (the user, the panel subscription, a forced profile
// import); the composition root registers it where those parts exist.
struct AfterPaymentRefresh {
    std::function<QCoro::Task<>()> run;
};

// The one payment controller of the process: it keeps the payment methods of the signed-in
// user and the payment's wait state.
class PaymentController final : public std::enable_shared_from_this<PaymentController> {
public:
    using RepositorySource = std::function<QCoro::Task<std::shared_ptr<OrdersRepository>>()>;

    struct Options {
        foundation::ContainerScope& scope;
        RepositorySource repository;
        foundation::Clock* clock = nullptr; // null: the process clock
        // The signed-in user's refresh after a completed payment: user, subscription and a
        // forced profile import; empty: nothing is refreshed.
        std::function<QCoro::Task<>()> refreshAfterPayment;
    };
    // Follows the sign-in state; signed in now, the first load runs as a task of its own.
    [[nodiscard]] static std::shared_ptr<PaymentController> create(Options options);
    ~PaymentController();
    PaymentController(const PaymentController&) = delete;
    PaymentController& operator=(const PaymentController&) = delete;

    [[nodiscard]] QCoro::Task<> loadPaymentMethods();
    [[nodiscard]] QCoro::Task<> loadInitialData();
    // Sign-out: no methods, the initial wait state.
    void clearPaymentData();
    // Stops following the sign-in state and cancels what is scheduled.
    void dispose();

    // Sweeps this client's abandoned orders, then creates one; none on failure, the failure's
    // text left in the commerce load state. Returns a second after the order was saved.
    [[nodiscard]] QCoro::Task<std::optional<QString>> createOrder(std::optional<QString> couponCode,
                                                                  QString period, qint64 planId);
    // Cancels the orders this client created and left unpaid, each after reading its status
    // again: an order the panel is processing, or one that changed meanwhile, is kept.
    [[nodiscard]] QCoro::Task<int> cancelPendingOrders();
    [[nodiscard]] QCoro::Task<std::optional<PaymentAction>> checkout(QString methodId,
                                                                     QString tradeNo);
    // Checks at once, then every 3 s until stopPolling.
    void startPolling(const QString& tradeNo);
    void stopPolling();
    [[nodiscard]] bool polling() const { return m_poll.isActive(); }
    [[nodiscard]] QCoro::Task<> checkPaymentStatus(QString tradeNo);
    // One check when a payment is being waited for.
    void recheckIfWaiting();
    // The refresh after a payment; never fails.
    [[nodiscard]] QCoro::Task<> refreshAfterPayment();

private:
    explicit PaymentController(Options options);
    [[nodiscard]] bool signedIn();
    void setLoad(bool loading, std::optional<QString> error = std::nullopt);
    void updateWait(const std::function<void(PaymentWaitState&)>& change);
    [[nodiscard]] QCoro::Task<std::shared_ptr<OrdersRepository>> openRepository();

    foundation::ContainerScope& m_scope;
    RepositorySource m_repository;
    foundation::Clock& m_clock;
    foundation::Subscription m_signIn;
    foundation::TimerHandle m_initialLoad;
    foundation::TimerHandle m_poll;
    std::function<QCoro::Task<>()> m_refreshAfterPayment;
    // Orders created here and not yet seen paid: the only ones a sweep may cancel.
    QSet<QString> m_ownOrders;
    bool m_disposed = false;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_payment_provider")};
};

} // namespace norvane::panel
