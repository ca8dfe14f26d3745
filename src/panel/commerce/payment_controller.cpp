#include "panel/commerce/payment_controller.h"

#include "app/state/panel_states.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "panel/commerce/order_api.h"
#include "panel/commerce/plan_list_controller.h"
#include "panel/commerce/sign_in_follower.h"

namespace norvane::panel {

namespace {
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

const foundation::DerivedProvider<QList<DomainPaymentMethod>> availablePaymentMethodsProvider{
    QStringLiteral("availablePaymentMethodsProvider"),
    [](foundation::Watch& watch) { return watch(paymentMethodsProvider); }};

PaymentController::PaymentController(Options options)
    : m_scope(options.scope), m_repository(std::move(options.repository)),
      m_clock(options.clock ? *options.clock : foundation::Clock::current()) {}

PaymentController::~PaymentController() {
    dispose();
}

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

QCoro::Task<> PaymentController::loadPaymentMethods() {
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

QCoro::Task<> PaymentController::loadInitialData() {
    auto self = shared_from_this();
    m_log.info(QStringLiteral("📋 [Payment] 🔄 开始加载初始支付数据..."));
    const bool authenticated = signedIn();
    m_log.info(QStringLiteral("📋 [Payment] 用户认证状态: ") + flag(authenticated));
    if (!authenticated) {
        m_log.warning(QStringLiteral("📋 [Payment] ⚠️ 用户未认证，跳过数据加载"));
        co_return;
    }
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

void PaymentController::clearPaymentData() {
    m_scope.set(paymentMethodsProvider, QList<DomainPaymentMethod>{});
    m_scope.set(paymentWaitStateProvider, PaymentWaitState{});
}

void PaymentController::dispose() {
    m_signIn.cancel();
    m_initialLoad.cancel();
}

} // namespace norvane::panel
