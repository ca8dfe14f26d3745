/*
 * Drives a purchase from order creation to a settled payment and publishes each stage through
 * scope providers. createOrder sweeps the unpaid orders this controller made, creates the new one
 * and stores its trade number; checkout submits it with a payment method; startPolling then asks
 * for the order's status until it settles. Payment methods load separately, once the user is
 * signed in. The coroutines for these steps hold a shared pointer to the controller while
 * suspended, so it must be owned by a shared_ptr, as create arranges. dispose cancels the timers
 * and sets a flag that status checks test after each wait.
 */
#include "panel/commerce/payment_controller.h"

#include "app/state/panel_states.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "panel/commerce/order_api.h"
#include "panel/commerce/plan_list_controller.h"
#include "panel/commerce/sign_in_follower.h"

namespace norvane::panel {

namespace {
const QString notSignedIn = QStringLiteral("请先登录");

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

const foundation::ValueProvider<PaymentWaitState> paymentWaitStateProvider{
    QStringLiteral("paymentWaitStateProvider"),
    [](foundation::ContainerScope&) { return PaymentWaitState{}; },
    {},
    true};

const foundation::ValueProvider<QList<DomainPaymentMethod>> paymentMethodsProvider{
    QStringLiteral("paymentMethodsProvider"),
    [](foundation::ContainerScope&) { return QList<DomainPaymentMethod>{}; },
    {},
    true};

// Passes the loaded list through unfiltered; watching the source keeps this value in step with
// each reload and with the clearing at sign-out.
const foundation::DerivedProvider<QList<DomainPaymentMethod>> availablePaymentMethodsProvider{
    QStringLiteral("availablePaymentMethodsProvider"),
    [](foundation::Watch& watch) { return watch(paymentMethodsProvider); }};

// Without a clock in the options the current one is used. The same clock runs the deferred first
// load, the pause after order creation and the polling.
PaymentController::PaymentController(Options options)
    : m_scope(options.scope), m_repository(std::move(options.repository)),
      m_clock(options.clock ? *options.clock : foundation::Clock::current()),
      m_refreshAfterPayment(std::move(options.refreshAfterPayment)) {}

PaymentController::~PaymentController() {
    dispose();
}

// Wires up what the constructor cannot: following the sign-in state and capturing a weak pointer
// both need the shared_ptr to exist already. The callbacks passed to followSignIn log a change,
// empty the payment data on sign-out and start a load on sign-in.
std::shared_ptr<PaymentController> PaymentController::create(Options options) {
    std::shared_ptr<PaymentController> controller(new PaymentController(std::move(options)));
    std::weak_ptr<PaymentController> weak = controller;
    controller->m_signIn = followSignIn<PaymentController>(
        controller->m_scope, controller,
        [](PaymentController& self, const std::optional<app::PanelSignInState>& previous,
           const app::PanelSignInState& next) {
            self.m_log.info(QStringLiteral("📋 [Payment] 👤 认证状态变化: ") +
                            (previous ? flag(previous->authenticated) : QStringLiteral("null")) +
                            QStringLiteral(" -> ") + flag(next.authenticated));
        },
        [](PaymentController& self) {
            self.m_log.warning(QStringLiteral("📋 [Payment] 🚪 用户已登出，清空支付数据"));
            self.clearPaymentData();
        },
        [](PaymentController& self) {
            self.m_log.info(QStringLiteral("📋 [Payment] 🎯 用户刚登录，触发初始数据加载"));
            foundation::runDetached(self.loadInitialData(),
                                    QStringLiteral("PaymentController.loadInitialData"));
        });
    // A user who was signed in before this controller existed is handled here. The zero-delay
    // timer moves the load out of create, and the weak pointer means a pending timer does not keep
    // the controller alive.
    if (controller->signedIn()) {
        controller->m_log.info(
            QStringLiteral("📋 [Payment] 🚀 Provider 初始化时用户已认证，触发初始数据加载"));
        controller->m_initialLoad = controller->m_clock.singleShot(foundation::Micros{0}, [weak] {
            if (auto self = weak.lock())
                foundation::runDetached(self->loadInitialData(),
                                        QStringLiteral("PaymentController.loadInitialData"));
        });
    }
    return controller;
}

bool PaymentController::signedIn() {
    return m_scope.read(app::xboardAuthStateProvider).authenticated;
}

// Replaces the published list with the repository's answer. Signed out, it publishes an empty list
// without calling the panel; on failure it leaves the list as it was and puts the error text in
// the load state.
QCoro::Task<> PaymentController::loadPaymentMethods() {
    // The coroutine's own reference: the controller may lose its last outside owner while this is
    // suspended, and the code after each co_await still uses its members.
    auto self = shared_from_this();
    m_log.info(QStringLiteral("📋 [Payment] 开始加载支付方式..."));
    const bool authenticated = signedIn();
    m_log.info(QStringLiteral("📋 [Payment] 用户认证状态: ") + flag(authenticated));
    if (!authenticated) {
        m_log.warning(
            QStringLiteral("📋 [Payment] ⚠️ 用户未认证，清空支付方式列表"));
        m_scope.set(paymentMethodsProvider, QList<DomainPaymentMethod>{});
        co_return;
    }
    try {
        auto opening = m_repository();
        const std::shared_ptr<OrdersRepository> repository = co_await std::move(opening);
        auto loading = repository->getPaymentMethods();
        const QList<DomainPaymentMethod> methods = co_await std::move(loading);
        m_scope.set(paymentMethodsProvider, methods);
        m_log.info(QStringLiteral("📋 [Payment] ✅ 支付方式加载成功，共 ") +
                   QString::number(methods.size()) + QStringLiteral(" 个"));
        for (const DomainPaymentMethod& method : methods)
            m_log.info(QStringLiteral("   - ") + method.name + QStringLiteral(" (id: ") +
                       method.id + u')');
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        m_log.error(QStringLiteral("📋 [Payment] ❌ 加载支付方式失败: ") + text,
                    std::current_exception());
        m_scope.set(commerceLoadStateProvider, CommerceLoadState{false, text, std::nullopt});
    }
}

// The entry point for both automatic loads, at creation and at sign-in. It tests the sign-in state
// again because that may have changed between scheduling and running.
QCoro::Task<> PaymentController::loadInitialData() {
    auto self = shared_from_this();
    m_log.info(QStringLiteral("📋 [Payment] 🔄 开始加载初始支付数据..."));
    const bool authenticated = signedIn();
    m_log.info(QStringLiteral("📋 [Payment] 用户认证状态: ") + flag(authenticated));
    if (!authenticated) {
        m_log.warning(QStringLiteral("📋 [Payment] ⚠️ 用户未认证，跳过数据加载"));
        co_return;
    }
    // loadPaymentMethods catches and reports its own load failures, so this catch is only for what
    // escapes that handling.
    try {
        auto loading = loadPaymentMethods();
        co_await std::move(loading);
        m_log.info(QStringLiteral("📋 [Payment] ✅ 初始数据加载完成"));
    } catch (...) {
        m_log.error(QStringLiteral("📋 [Payment] ❌ 加载支付初始数据失败: ") +
                        foundation::describeError(std::current_exception()),
                    std::current_exception());
    }
}

// Resets the published methods and the whole wait state, including the trade number and status, so
// the next user does not see the previous one's payment.
void PaymentController::clearPaymentData() {
    m_scope.set(paymentMethodsProvider, QList<DomainPaymentMethod>{});
    m_scope.set(paymentWaitStateProvider, PaymentWaitState{});
}

// The flag matters as much as the cancels: a status check already under way keeps the controller
// alive and is not stopped by cancelling a timer, so it tests m_disposed when it resumes. The
// destructor calls this too, so it can run a second time after an explicit call.
void PaymentController::dispose() {
    m_disposed = true;
    m_signIn.cancel();
    m_initialLoad.cancel();
    stopPolling();
}

// Writes the whole load state, so an error left by an earlier step does not survive the next call.
void PaymentController::setLoad(bool loading, std::optional<QString> error) {
    m_scope.set(commerceLoadStateProvider,
                CommerceLoadState{loading, std::move(error), std::nullopt});
}

// Reads, changes and writes back the wait state without suspending in between, so fields the
// change does not touch keep their values. For example, checkout flips isProcessing while the
// trade number and status stay.
void PaymentController::updateWait(const std::function<void(PaymentWaitState&)>& change) {
    PaymentWaitState state = m_scope.read(paymentWaitStateProvider);
    change(state);
    m_scope.set(paymentWaitStateProvider, state);
}

// Handles no failure itself: an error from opening reaches the caller's catch. It takes no
// reference to the controller either, so callers must hold theirs while awaiting it.
QCoro::Task<std::shared_ptr<OrdersRepository>> PaymentController::openRepository() {
    auto opening = m_repository();
    std::shared_ptr<OrdersRepository> repository = co_await std::move(opening);
    co_return repository;
}

// Returns the new trade number, or none after putting the reason in the load state. The arguments
// are taken by value because they are used after suspensions, when a caller's references could be
// gone.
QCoro::Task<std::optional<QString>>
PaymentController::createOrder(std::optional<QString> couponCode, QString period, qint64 planId) {
    auto self = shared_from_this();
    if (!signedIn()) {
        setLoad(false, notSignedIn);
        co_return std::nullopt;
    }
    setLoad(true);
    m_log.info(QStringLiteral("创建订单: planId=") + QString::number(planId) +
               QStringLiteral(", period=") + period + QStringLiteral(", couponCode=") +
               couponCode.value_or(QStringLiteral("null")));
    try {
        // Runs before the new order is made, so the new one cannot be swept. A sweep that fails
        // reports 0 instead of throwing, and creation goes on. Example: T1 was created and left
        // unpaid; ordering again cancels T1 if it is still pending, then creates T2.
        auto sweeping = cancelPendingOrders();
        co_await std::move(sweeping);
        auto opening = openRepository();
        const std::shared_ptr<OrdersRepository> repository = co_await std::move(opening);
        auto creating = repository->createOrder(couponCode, period, QString::number(planId));
        const DomainOrder order = co_await std::move(creating);
        // Checkout and polling both address the order by its trade number, so an empty one counts
        // as a failed creation.
        if (order.tradeNo.isEmpty()) {
            setLoad(false, QStringLiteral("创建订单失败"));
            co_return std::nullopt;
        }
        // Marks the order as this controller's own; cancelPendingOrders skips any trade number
        // that is not in this set.
        m_ownOrders.insert(order.tradeNo);
        // Starts a fresh wait state for this order, dropping the outcome of an earlier payment.
        m_scope.set(paymentWaitStateProvider,
                    PaymentWaitState{false, order.tradeNo, PaymentWaitStatus::idle});
        setLoad(false);
        m_log.info(QStringLiteral("订单创建成功: tradeNo=") + order.tradeNo);
        // The trade number is published before this pause, but the caller receives it only a
        // second later.
        auto settling = m_clock.sleep(std::chrono::seconds(1));
        co_await std::move(settling);
        co_return QString(order.tradeNo);
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        m_log.error(QStringLiteral("创建订单失败: ") + text, std::current_exception());
        setLoad(false, text);
        co_return std::nullopt;
    }
}

// Cancels the pending orders created through this controller and returns how many went. With own
// pending A, own processing B and pending C made elsewhere, only A is cancelled and the result is
// 1. Being signed out or failing to fetch the list gives 0 with an error in the load state.
QCoro::Task<int> PaymentController::cancelPendingOrders() {
    auto self = shared_from_this();
    if (!signedIn()) {
        setLoad(false, notSignedIn);
        co_return 0;
    }
    setLoad(true);
    std::shared_ptr<OrdersRepository> repository;
    QList<DomainOrder> orders;
    try {
        auto opening = openRepository();
        repository = co_await std::move(opening);
        auto fetching = repository->fetchOrders();
        orders = co_await std::move(fetching);
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        m_log.error(QStringLiteral("取消订单失败: ") + text, std::current_exception());
        setLoad(false, text);
        co_return 0;
    }
    int cancelled = 0;
    for (const DomainOrder& listed : orders) {
        // Only an unpaid order this client left behind goes: one the panel is processing may
        // be being paid right now, and orders made elsewhere are the user's own business.
        if (listed.status != OrderStatus::pending || listed.tradeNo.isEmpty() ||
            !m_ownOrders.contains(listed.tradeNo))
            continue;
        const QString tradeNo = listed.tradeNo;
        try {
            // The list may be out of date by the time the loop reaches an order, so its status is
            // read again just before cancelling. An order that has moved to processing since then
            // is left alone.
            auto reading = repository->getOrderDetail(tradeNo);
            const DomainOrder current = co_await std::move(reading);
            if (current.status != OrderStatus::pending) {
                // An order in processing stays in the set because it has not settled; one in any
                // other non-pending state is dropped, as there is nothing left to cancel.
                if (current.status != OrderStatus::processing)
                    m_ownOrders.remove(tradeNo);
                continue;
            }
            auto cancelling = repository->cancelOrder(tradeNo);
            co_await std::move(cancelling);
            m_ownOrders.remove(tradeNo);
            ++cancelled;
        } catch (...) {
            // One order's failure does not stop the sweep. The order is neither counted nor
            // removed from the set, so a later sweep tries it again while it is listed as pending.
            m_log.error(QStringLiteral("取消订单失败: ") + tradeNo + QStringLiteral(", 错误: ") +
                            foundation::describeError(std::current_exception()),
                        std::current_exception());
        }
    }
    setLoad(false);
    m_log.info(QStringLiteral("取消订单成功，共取消 ") + QString::number(cancelled) +
               QStringLiteral(" 个订单"));
    co_return cancelled;
}

// Submits the payment and returns what the app should do next; none means signed out or failed,
// with the reason in the load state. It does not start polling, which is a separate call to
// startPolling.
QCoro::Task<std::optional<PaymentAction>> PaymentController::checkout(QString methodId,
                                                                      QString tradeNo) {
    auto self = shared_from_this();
    if (!signedIn()) {
        setLoad(false, notSignedIn);
        co_return std::nullopt;
    }
    // Set before the first suspension and cleared on both the success and the failure path; a new
    // exit from this method must clear it as well.
    updateWait([](PaymentWaitState& state) { state.isProcessing = true; });
    try {
        m_log.info(QStringLiteral("提交支付: tradeNo=") + tradeNo + QStringLiteral(", method=") +
                   methodId);
        auto opening = openRepository();
        const std::shared_ptr<OrdersRepository> repository = co_await std::move(opening);
        auto paying = repository->checkout(methodId, tradeNo);
        const PaymentAction action = co_await std::move(paying);
        updateWait([](PaymentWaitState& state) { state.isProcessing = false; });
        // The action's text form never carries the payment page.
        m_log.info(QStringLiteral("支付提交成功，结果: ") + action.toString());
        co_return action;
    } catch (...) {
        const QString text = foundation::describeError(std::current_exception());
        m_log.error(QStringLiteral("支付提交失败: ") + text, std::current_exception());
        updateWait([](PaymentWaitState& state) { state.isProcessing = false; });
        setLoad(false, text);
        co_return std::nullopt;
    }
}

// Begins watching one order, replacing any earlier watch so that a single timer remains. Checks
// start at once and then repeat every 3 seconds: at 0, 3, 6 and so on until a final status or
// stopPolling.
void PaymentController::startPolling(const QString& tradeNo) {
    stopPolling();
    // Written before the first check starts, so that waiting cannot overwrite a result the check
    // has already published.
    updateWait([&](PaymentWaitState& state) {
        state.status = PaymentWaitStatus::waiting;
        state.tradeNo = tradeNo;
    });
    // The repeating timer holds this callback, and a shared pointer in it would keep the
    // controller alive for as long as the polling ran.
    std::weak_ptr<PaymentController> weak = weak_from_this();
    const auto check = [weak, tradeNo] {
        if (auto self = weak.lock())
            foundation::runDetached(self->checkPaymentStatus(tradeNo),
                                    QStringLiteral("PaymentController.checkPaymentStatus"));
    };
    check();
    m_poll = m_clock.repeating(std::chrono::seconds(3), check);
}

// Ends future ticks only; a check already started runs on to its end.
void PaymentController::stopPolling() {
    m_poll.cancel();
    m_poll = {};
}

// Reads the order once and moves the wait state: completed becomes succeeded, a later position
// becomes failed, and pending or processing changes nothing, leaving the next tick to ask again.
QCoro::Task<> PaymentController::checkPaymentStatus(QString tradeNo) {
    auto self = shared_from_this();
    if (m_disposed)
        co_return;
    const QString prefix = QStringLiteral("[PaymentWaiting] ");
    DomainOrder order;
    try {
        auto opening = openRepository();
        const std::shared_ptr<OrdersRepository> repository = co_await std::move(opening);
        // dispose can run during any suspension, so the flag is tested again after each one before
        // the repository is used or state is written.
        if (m_disposed)
            co_return;
        auto reading = repository->getOrderDetail(tradeNo);
        order = co_await std::move(reading);
    } catch (...) {
        // A failed query says nothing about the payment, so the state stays waiting and the timer
        // keeps running.
        m_log.error(prefix + QStringLiteral("查询订单状态异常: ") +
                        foundation::describeError(std::current_exception()),
                    std::current_exception());
        co_return;
    }
    if (m_disposed)
        co_return;
    const QString status = QStringLiteral("OrderStatus.") +
                           QString::fromLatin1(boost::describe::enum_to_string(order.status, "?"));
    if (order.status == OrderStatus::completed) {
        m_log.info(prefix + QStringLiteral("===== 检测到支付成功！tradeNo=") + tradeNo +
                   QStringLiteral(" ====="));
        // A paid order no longer needs sweeping. Polling stops and success is published before the
        // refresh, so a slow or failed refresh neither delays nor undoes the result.
        m_ownOrders.remove(tradeNo);
        stopPolling();
        updateWait([](PaymentWaitState& state) { state.status = PaymentWaitStatus::succeeded; });
        try {
            auto refreshing = refreshAfterPayment();
            co_await std::move(refreshing);
        } catch (...) {
            m_log.error(prefix + QStringLiteral("刷新订阅信息失败: ") +
                            foundation::describeError(std::current_exception()),
                        std::current_exception());
        }
        co_return;
    }
    // Compares by position in OrderStatus: completed is 2, so cancelled (3), offset (4) and
    // unknown (5) all end the wait as failed. Adding or reordering enumerators changes this test.
    if (order.status > OrderStatus::completed) {
        m_log.info(prefix + QStringLiteral("支付视为失败/结束，状态: ") + status);
        stopPolling();
        updateWait([](PaymentWaitState& state) { state.status = PaymentWaitStatus::failed; });
        co_return;
    }
    m_log.info(prefix + QStringLiteral("支付仍在等待中 (状态: ") + status + QStringLiteral(")..."));
}

// Asks once more outside the timer's rhythm, without restarting the timer. It does nothing unless
// a wait is in progress with a trade number, so a settled result is not queried again.
void PaymentController::recheckIfWaiting() {
    const PaymentWaitState state = m_scope.read(paymentWaitStateProvider);
    if (state.status != PaymentWaitStatus::waiting || !state.tradeNo)
        return;
    foundation::runDetached(checkPaymentStatus(*state.tradeNo),
                            QStringLiteral("PaymentController.checkPaymentStatus"));
}

// Runs the refresh supplied in the options, if there is one and the user is still signed in. Its
// failure is logged here and goes no further, since the payment has already succeeded.
QCoro::Task<> PaymentController::refreshAfterPayment() {
    auto self = shared_from_this();
    if (!m_refreshAfterPayment || !signedIn())
        co_return;
    try {
        auto refreshing = m_refreshAfterPayment();
        co_await std::move(refreshing);
    } catch (...) {
        m_log.error(QStringLiteral("刷新订阅信息出错: ") +
                        foundation::describeError(std::current_exception()),
                    std::current_exception());
    }
}

} // namespace norvane::panel
