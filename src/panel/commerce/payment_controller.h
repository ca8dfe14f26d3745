#pragma once

#include "foundation/async/clock.h"
#include "foundation/log/tagged_logger.h"
#include "foundation/state/container_scope.h"
#include "panel/commerce/payment_method_records.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

class OrdersRepository;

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

// The one payment controller of the process: it keeps the payment methods of the signed-in
// user and the payment's wait state.
class PaymentController final : public std::enable_shared_from_this<PaymentController> {
public:
    using RepositorySource = std::function<QCoro::Task<std::shared_ptr<OrdersRepository>>()>;

    struct Options {
        foundation::ContainerScope& scope;
        RepositorySource repository;
        foundation::Clock* clock = nullptr; // null: the process clock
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

private:
    explicit PaymentController(Options options);
    [[nodiscard]] bool signedIn();

    foundation::ContainerScope& m_scope;
    RepositorySource m_repository;
    foundation::Clock& m_clock;
    foundation::Subscription m_signIn;
    foundation::TimerHandle m_initialLoad;
    foundation::TaggedLogger m_log{QStringLiteral("xboard_payment_provider")};
};

} // namespace norvane::panel
