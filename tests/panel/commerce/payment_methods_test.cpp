/*
 * Checks how the payment methods are read from the panel and how the list follows the sign-in. The
 * controller publishes the list, the load state and the payment wait state through providers in
 * the scope, and the tests read them there. Counting the calls on the method route tells a fresh
 * load from a list that was merely kept.
 */
#include "panel/commerce/payment_controller.h"
#include "panel/commerce/plan_list_controller.h"

#include "commerce_test_support.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using namespace norvane;
using namespace norvane::panel;
using namespace norvane::test;

namespace {

const QString methodsRoute = QStringLiteral("GET /api/v1/user/order/getPaymentMethod");
const QString methodsPath = QStringLiteral("/api/v1/user/order/getPaymentMethod");

class PaymentMethodsTest : public CommerceTest {
protected:
    void SetUp() override {
        // The four ids are a number, a text, a flag and a missing one, to cover each way an id is
        // turned into text.
        f.panel.on(methodsRoute,
                   FakePanel::success(Json::array(
                       {Json{{"id", 7}, {"name", "Alipay"}, {"is_available", true}},
                        Json{{"id", "card"}, {"name", "Card"}, {"icon", "https://i/c.png"}},
                        Json{{"id", true}, {"name", "Odd"}},
                        Json{{"name", "No id"}, {"is_available", false}}})));
    }
    // Built on demand and not in SetUp, because the tests differ in whether the user is signed in
    // before the controller exists.
    std::shared_ptr<PaymentController> controller() {
        return PaymentController::create({scope, sourceOf(repository), &clock});
    }
    QList<DomainPaymentMethod> methods() { return scope.read(availablePaymentMethodsProvider); }
    qsizetype requests() { return f.panel.callsTo(methodsPath).size(); }
};

} // namespace

TEST_F(PaymentMethodsTest, EveryListedMethodIsOfferedWithItsIdAsText) {
    const QList<DomainPaymentMethod> listed = await(repository->getPaymentMethods());
    // The number 7 becomes the text 7; a flag or a missing id becomes an empty string. The last
    // method is sent with is_available false and is listed all the same.
    const QList<DomainPaymentMethod> expected{
        {QStringLiteral("7"), QStringLiteral("Alipay"), std::nullopt},
        {QStringLiteral("card"), QStringLiteral("Card"), QStringLiteral("https://i/c.png")},
        {QString(), QStringLiteral("Odd"), std::nullopt},
        {QString(), QStringLiteral("No id"), std::nullopt},
    };
    EXPECT_EQ(listed, expected);

    // A null list is read as no methods, not as an error.
    f.panel.on(methodsRoute, FakePanel::success(nullptr));
    EXPECT_TRUE(await(repository->getPaymentMethods()).isEmpty());

    OrderApi api(f.service());
    // Each of these fails the whole read: an object in place of the list, a method without a name,
    // and a config that is a text.
    for (const Json& bad : {Json::object(), Json::array({Json{{"id", 1}}}),
                            Json::array({Json{{"name", "A"}, {"config", "x"}}})}) {
        SCOPED_TRACE(bad.dump());
        f.panel.on(methodsRoute, FakePanel::success(bad));
        const auto error = caught<PanelApiException>(errorOf(api.getPaymentMethods()));
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().startsWith(u"获取支付方式失败: "));
    }
    const PaymentMethod method = PaymentMethod::fromJson(Json{{"id", 7}, {"name", "A"}});
    EXPECT_FALSE(method.isAvailable);
    EXPECT_TRUE(method.toString().startsWith(u"PaymentMethod(id: 7, name: A"));
    EXPECT_TRUE(
        PaymentMethodModel::from(method).toString().startsWith(u"PaymentMethodModel(id: 7"));
}

TEST_F(PaymentMethodsTest, TheListFollowsTheSignIn) {
    // Built signed out: nothing is asked for.
    auto payment = controller();
    // Lets work queued on the clock run, so the zero below doesn't merely mean that a load is
    // still waiting.
    clock.flush();
    EXPECT_EQ(requests(), 0);

    setSignedIn(scope, true);
    ASSERT_TRUE(waitUntil([&] { return methods().size() == 4; }));
    EXPECT_EQ(requests(), 1);

    // A sign-in event while signed in loads nothing.
    scope.set(app::xboardAuthStateProvider,
              app::PanelSignInState{true, true, QStringLiteral("a@b.c"), {}});
    // A wait state other than the default is set so that its reset at sign-out can be seen.
    scope.set(paymentWaitStateProvider,
              PaymentWaitState{false, QStringLiteral("T1"), PaymentWaitStatus::waiting});
    EXPECT_EQ(requests(), 1);

    setSignedIn(scope, false);
    EXPECT_TRUE(methods().isEmpty());
    EXPECT_EQ(scope.read(paymentWaitStateProvider), PaymentWaitState{});

    setSignedIn(scope, true);
    ASSERT_TRUE(waitUntil([&] { return methods().size() == 4; }));
    // Signing in again loads afresh, since sign-out emptied the list.
    EXPECT_EQ(requests(), 2);

    // Loading while signed out clears without a request.
    setSignedIn(scope, false);
    await(payment->loadPaymentMethods());
    EXPECT_EQ(requests(), 2);
}

TEST_F(PaymentMethodsTest, BuiltSignedInItLoadsAsATaskOfItsOwn) {
    setSignedIn(scope, true);
    auto payment = controller();
    // Creation only queues the load on the clock; the request goes out once the clock is flushed.
    EXPECT_EQ(requests(), 0);
    clock.flush();
    ASSERT_TRUE(waitUntil([&] { return methods().size() == 4; }));

    // A failed load keeps the list and leaves its text for the screens.
    f.panel.on(methodsRoute, FakePanel::failure(500, QStringLiteral("维护中")));
    await(payment->loadPaymentMethods());
    EXPECT_EQ(methods().size(), 4);
    const CommerceLoadState load = scope.read(commerceLoadStateProvider);
    EXPECT_FALSE(load.isLoading);
    // The screens get an error code here, not the message the panel sent.
    EXPECT_EQ(load.errorMessage, QStringLiteral("BE_NETWORK"));
}
